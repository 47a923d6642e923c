#include "app/lang/translation_key.h"

#include <gtest/gtest.h>

namespace brx {
namespace {

// Digests computed with md5sum over the path followed by the salt. They pin the salt: the keys
// in every translated window section depend on it.
TEST(MakeTranslationKey, IsTheSaltedMd5OfTheUntrimmedPath) {
    const std::pair<const char*, const char*> cases[] = {
        {"Label1.Caption", "62356f23aa60ba2518f08f6fc9c53371"},
        {"  Label1.Caption", "07b6ea0ede845994ba0aa54d8f4dbffb"},
        {"ListView1.Columns[0].Caption", "a1fab13bacc4a449919322f1b3e17ab5"},
        {"标签.Caption", "e6da11947294ac7c03a883b7c0fa73d1"},
        {"", ""},
    };
    for (const auto& [path, key] : cases) EXPECT_EQ(MakeTranslationKey(path), key) << path;
}

}  // namespace
}  // namespace brx
