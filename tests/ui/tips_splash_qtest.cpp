// The tips window (stepping, random choice, the start-up setting, the shipped tips files) and
// the splash.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <set>

#include "app/dialogs/tip_choice.h"
#include "app/lang/lang.h"
#include "app/lang/lang_folder.h"
#include "app/settings/profile.h"
#include "tests/ui/qtest_runner.h"
#include "tests/ui/ui_test_env.h"
#include "ui/dialogs/splash.h"
#include "ui/dialogs/tips_dlg.h"

namespace brx {
namespace {

// The tips folder in the source tree, read directly by shippedTipsForEveryLanguage.
const std::string kShippedTips = std::string(BRX_SOURCE_DIR) + "/data/Tips";

// Gives the n-th TipsDLG text in the current language.
QString Tips(int n) {
    return QString::fromStdString(LangText("TipsDLG", n));
}

// Gives the tip as currently shown in the TipLbl label.
QString Shown(TqvTipForm& form) {
    return Child<QLabel>(form, "TipLbl")->text();
}

}  // namespace

class TipsSplashTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { home_ = std::make_unique<test::UiTestHome>(); }
    void cleanup() { home_.reset(); }

    void sequentialTipsStepAndWrap() {
        TqvTipForm form;
        form.SetTips({"one", "two", "three"}, false);
        QCOMPARE(Shown(form), QString("one"));
        // The title carries the tip count and the 1-based position, as in "- 3 [ 1 ]".
        QCOMPARE(form.windowTitle(), Tips(4) + " - 3 [ 1 ]");
        auto* next = Child<QPushButton>(form, "Button_Next");
        auto* previous = Child<QPushButton>(form, "Button_Prev");
        QVERIFY(!previous->isHidden());
        // Previous on the first tip wraps to the last, and two Nexts from the third wrap round to
        // the second.
        previous->click();
        QCOMPARE(Shown(form), QString("three"));
        QCOMPARE(form.windowTitle(), Tips(4) + " - 3 [ 3 ]");
        next->click();
        next->click();
        QCOMPARE(Shown(form), QString("two"));
        // The third argument 1 makes the form start at the tip after index 1, which is "three".
        form.SetTips({"one", "two", "three"}, false, 1);
        QCOMPARE(Shown(form), QString("three"));  // the tip after the one selected before
    }

    void oneTipStaysWithBothSteps() {
        // With a single tip, either step button keeps it, in both sequential and random mode.
        for (bool random : {false, true}) {
            TqvTipForm form;
            form.SetTips({"only"}, random);
            for (const char* button : {"Button_Next", "Button_Prev", "Button_Next"}) {
                Child<QPushButton>(form, button)->click();
                QCOMPARE(Shown(form), QString("only"));
                QCOMPARE(form.windowTitle(), Tips(4) + " - 1 [ 1 ]");
            }
        }
    }

    void randomNextNeverShowsTheSameTipTwice() {
        TqvTipForm form;
        form.SetTips({"a", "b", "c", "d"}, true);
        // Random mode hides Previous. Over 200 Nexts the tip always changes and all four tips are
        // reached.
        QVERIFY(Child<QPushButton>(form, "Button_Prev")->isHidden());
        std::set<QString> seen = {Shown(form)};
        for (int i = 0; i < 200; ++i) {
            const QString before = Shown(form);
            Child<QPushButton>(form, "Button_Next")->click();
            QVERIFY(Shown(form) != before);
            seen.insert(Shown(form));
        }
        QCOMPARE(seen.size(), size_t(4));
    }

    void noTipsSaysSoAndDisablesTheSteps() {
        SetCurrentLanguage("Simplified Chinese");
        TqvTipForm form;
        // An empty list shows Tips(5) in the current language and disables Next. The other
        // captions also come from the language file.
        form.SetTips({}, true);
        QCOMPARE(Shown(form), Tips(5));
        QVERIFY(Shown(form) != "(Tips not found.)");
        QVERIFY(!Child<QPushButton>(form, "Button_Next")->isEnabled());
        QCOMPARE(Child<QPushButton>(form, "Button_OK")->text(), Tips(0));
        QCOMPARE(Child<QCheckBox>(form, "ShowChk")->text(), Tips(3));
        QCOMPARE(Child<QLabel>(form, "TipTitleLbl")->text(), Tips(6));
    }

    void offAtStartShowsNothing() {
        // With the start-up setting off, a start-up call returns false. The timer would close and
        // note any modal window that did appear.
        WriteShowTipsAtStartup(false);
        bool shown = false;
        QTimer::singleShot(0, [&] {
            if (auto* window = QApplication::activeModalWidget()) {
                shown = true;
                window->close();
            }
        });
        QVERIFY(!ShowTips(nullptr, true));
        QCoreApplication::processEvents();  // the check runs here, not in a later test
        QVERIFY(!shown);
    }

    // On request the window shows even when it is off at start; the box's state is stored.
    void theStartupBoxIsStored() {
        // Each case flips the box from its stored state before OK. ShowTips returns the box's
        // state, and that state is what is stored.
        const std::pair<bool, bool> cases[] = {{true, false}, {false, true}};
        for (auto [before, after] : cases) {
            WriteShowTipsAtStartup(before);
            QTimer::singleShot(0, [after = after] {
                auto* form = dynamic_cast<TqvTipForm*>(QApplication::activeModalWidget());
                QVERIFY(form);
                auto* box = Child<QCheckBox>(*form, "ShowChk");
                box->setChecked(after);
                Child<QPushButton>(*form, "Button_OK")->click();
            });
            QCOMPARE(ShowTips(nullptr, false), after);
            QCOMPARE(ReadShowTipsAtStartup(), after);
        }
    }

    // Each language has its own tips, as many as English; a language without a file reads
    // English.
    void shippedTipsForEveryLanguage() {
        // English must ship at least ten tips. Each Chinese file must be named for its language,
        // hold the same count and differ from English.
        const auto english = LoadTips(TipsFilePath(kShippedTips, "English"));
        QVERIFY(english.size() >= 10);
        for (const char* language : {"Simplified Chinese", "Traditional Chinese"}) {
            const std::string path = TipsFilePath(kShippedTips, language);
            QCOMPARE(LanguageNameOf(path), std::string(language));
            const auto tips = LoadTips(path);
            QCOMPARE(tips.size(), english.size());
            QVERIFY(tips != english);
        }
        // A language without a file reads the English tips, and the current language's tips file
        // must exist.
        QCOMPARE(LoadTips(TipsFilePath(kShippedTips, "Deutsch")), english);
        QVERIFY(std::filesystem::exists(CurrentTipsFile()));
    }

    void splashIsABorderlessPictureClosedByAClick() {
        auto splash = ShowStartSplash();
        QVERIFY(splash->isVisible());
        // Besides size and window flags, pixels are sampled every 7th row and column, and a left
        // click must hide the splash.
        QCOMPARE(splash->size(), QSize(444, 261));
        QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(splash->windowFlags() & Qt::WindowStaysOnTopHint);
        const QImage picture = splash->grab().toImage();
        std::set<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 7)
            for (int x = 0; x < picture.width(); x += 7) colours.insert(picture.pixel(x, y));
        QVERIFY(colours.size() > 50);  // drawn artwork, not an empty window
        QTest::mouseClick(splash.get(), Qt::LeftButton, {}, QPoint(200, 100));
        QVERIFY(!splash->isVisible());

        bool clicked = false;
        // ShowSplash blocks until its splash is clicked. The timer finds the visible TSplashForm
        // among the top-level windows and clicks it, so ShowSplash returns.
        QTimer::singleShot(0, [&clicked] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* modal = dynamic_cast<TSplashForm*>(window); modal && modal->isVisible()) {
                    QTest::mouseClick(modal, Qt::LeftButton, {}, QPoint(10, 10));
                    clicked = true;
                }
        });
        ShowSplash(nullptr);  // returns once clicked
        QVERIFY(clicked);
    }

  private:
    std::unique_ptr<test::UiTestHome> home_;
};

}  // namespace brx

// Registers the class under "tips_splash_qtest" for brx_qtests.
BRX_QTEST(brx::TipsSplashTest, "tips_splash_qtest");
#include "tests/test_paths.h"
#include "tips_splash_qtest.moc"
