// Runs one registered widget test class as QTEST_MAIN would.
#include <QApplication>
#include <QtTest>
#include <cstdio>
#include <vector>

#include "tests/ui/qtest_runner.h"

namespace brx::test {

std::map<std::string, QTestFactory>& QTestRegistry() {
    static std::map<std::string, QTestFactory> registry;
    return registry;
}

}  // namespace brx::test

int main(int argc, char** argv) {
    const auto& registry = brx::test::QTestRegistry();
    const auto found = argc > 1 ? registry.find(argv[1]) : registry.end();
    if (found == registry.end()) {
        std::fprintf(stderr, "usage: %s NAME [QTest options]; NAME is one of:\n", argv[0]);
        for (const auto& [name, factory] : registry) std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    // QTest sees the program name and the options, not the test's name.
    std::vector<char*> args{argv[0]};
    args.insert(args.end(), argv + 2, argv + argc);
    int count = static_cast<int>(args.size());
    QApplication app(count, args.data());
    app.setAttribute(Qt::AA_Use96Dpi, true);
    std::unique_ptr<QObject> test = found->second();
    return QTest::qExec(test.get(), count, args.data());
}
