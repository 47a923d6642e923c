#pragma once
// The widget tests share one program: each file registers its test class under its own name,
// and `brx_qtests NAME [QTest options]` runs that one class, in a process of its own.
#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace brx::test {

using QTestFactory = std::function<std::unique_ptr<QObject>()>;

std::map<std::string, QTestFactory>& QTestRegistry();

struct QTestRegistration {
    QTestRegistration(const char* name, QTestFactory factory) {
        QTestRegistry().emplace(name, std::move(factory));
    }
};

}  // namespace brx::test

// In place of QTEST_MAIN; NAME is the file's name without its extension.
#define BRX_QTEST(TestClass, NAME)                                  \
    static const brx::test::QTestRegistration brxQTestRegistration( \
        NAME, [] { return std::unique_ptr<QObject>(std::make_unique<TestClass>()); })
