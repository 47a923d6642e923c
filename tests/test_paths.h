#pragma once
// Where the tests find the checkout, the shared fixtures, the build and brx. The paths are
// compiled into one generated file, so no other compile line names the checkout and a compiler
// cache serves the units of any clone.
namespace brx_test_paths {
extern const char* const kSourceDir;
extern const char* const kFixturesDir;
extern const char* const kBuildDir;
extern const char* const kBrxBin;
}  // namespace brx_test_paths

#define BRX_SOURCE_DIR (brx_test_paths::kSourceDir)
#define BRX_FIXTURES_DIR (brx_test_paths::kFixturesDir)
#define BRX_BUILD_DIR (brx_test_paths::kBuildDir)
#define BRX_BIN (brx_test_paths::kBrxBin)
