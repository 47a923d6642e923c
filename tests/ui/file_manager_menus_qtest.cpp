// Options > "File manager menus...": the states it shows come from the installed files and
// uca.xml, and its buttons add ours to and remove them from uca.xml, keeping the user's actions.
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "app/desktop/thunar_actions.h"
#include "app/fileutil/files.h"
#include "tests/platform/test_dir.h"
#include "tests/ui/qtest_runner.h"
#include "tests/ui/ui_test_env.h"
#include "ui/dialogs/file_manager_menus_dlg.h"
#include "ui/lang/message_box.h"

namespace brx {
namespace {

// A user's own uca.xml with one action of theirs. The tests check that it comes through an add and
// a remove byte for byte. Its last 11 characters are the closing "</actions>\n", which the tests
// below cut off.
const std::string kUserUca =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n\t<name>Mine</name>\n"
    "\t<unique-id>1-1</unique-id>\n\t<command>true %f</command>\n</action>\n</actions>\n";

// Creates any missing parent folders first, so a fixture can be written anywhere under a fresh
// test folder; binary mode keeps each "\n" as written.
void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Finds the state label by the row label's object name plus "State", so "LbNemo" reads the child
// "LbNemoState".
QString StateOf(QWidget& dialog, const char* label) {
    return Child<QLabel>(dialog, (std::string(label) + "State").c_str())->text();
}

}  // namespace

class FileManagerMenusTest : public QObject {
    Q_OBJECT

  private slots:
    // Each test gets a fresh home and a fresh system data folder. XDG_DATA_DIRS is pointed at that
    // folder, so the dialog sees only the files the test writes there. The earlier value is kept
    // for cleanup.
    void init() {
        ui_ = std::make_unique<test::UiTestHome>();
        system_ = std::make_unique<test::TestDir>();
        const char* dirs = std::getenv("XDG_DATA_DIRS");
        savedDirs_ = dirs ? dirs : "";
        ::setenv("XDG_DATA_DIRS", system_->path().c_str(), 1);
    }
    // Drops any message-box handler a test installed and restores XDG_DATA_DIRS before the folders
    // go. A variable that was unset comes back set to empty.
    void cleanup() {
        SetMessageBoxHandler({});
        ::setenv("XDG_DATA_DIRS", savedDirs_.c_str(), 1);
        system_.reset();
        ui_.reset();
    }

    void statesFollowTheInstalledFiles() {
        Write(system_->path() + "/nemo/actions/brindlex-extract-here.nemo_action",
              "[Nemo Action]\n");
        Write(system_->path() + "/kservices5/ServiceMenus/brindlex-extract.desktop", "x\n");
        // A launcher entry without our actions (as the association writes one) hides the system's.
        Write(system_->path() + "/applications/brindlex.desktop", "Exec=brindlex --extract-here\n");
        // The home copy has only a plain open command and no extract action, so the launcher row
        // reads "Not installed" even though the system folder holds a copy with the action.
        Write(ui_->root() + "/data/applications/brindlex.desktop", "Exec=/opt/brindlex %f\n");
        TFileManagerMenusDlg dialog;
        QCOMPARE(dialog.windowTitle(), QString("File manager menus"));
        for (const char* shown : {"LbNemo", "LbDolphin"})
            QCOMPARE(StateOf(dialog, shown), QString("Installed"));
        for (const char* missing :
             {"LbLaunchers", "LbNautilus", "LbCaja", "LbPcmanfmQt", "LbThunar"})
            QCOMPARE(StateOf(dialog, missing), QString("Not installed"));
        // The Thunar state comes from uca.xml, which no test has written yet, so only Add is
        // enabled.
        QVERIFY(Child<QPushButton>(dialog, "BtnAddThunar")->isEnabled());
        QVERIFY(!Child<QPushButton>(dialog, "BtnRemoveThunar")->isEnabled());
    }

    void addAndRemoveKeepTheUsersActions() {
        // The user's file must exist before the dialog is built, so the dialog's first state and
        // its add both start from it.
        Write(ThunarActionsPath(), kUserUca);
        TFileManagerMenusDlg dialog;
        Child<QPushButton>(dialog, "BtnAddThunar")->click();
        const std::string merged = ReadWholeFile(ThunarActionsPath());
        QVERIFY(HasOurActions(merged));
        // The merged file must begin with everything up to the user's closing tag. That means our
        // actions go in before "</actions>" and nothing of the user's ahead of them changes.
        QVERIFY(merged.starts_with(kUserUca.substr(0, kUserUca.size() - 11)));
        QCOMPARE(StateOf(dialog, "LbThunar"), QString("Installed"));
        QVERIFY(!Child<QPushButton>(dialog, "BtnAddThunar")->isEnabled());
        Child<QPushButton>(dialog, "BtnRemoveThunar")->click();
        // Removing must give back exactly the bytes the user had, not only a file that still holds
        // their action.
        QCOMPARE(ReadWholeFile(ThunarActionsPath()), kUserUca);
        QCOMPARE(StateOf(dialog, "LbThunar"), QString("Not installed"));
    }

    void aDamagedFileIsShownAndLeft() {
        // The user's file cut short before "</actions>\n", which makes it unreadable as XML.
        const std::string damaged = kUserUca.substr(0, kUserUca.size() - 11);
        Write(ThunarActionsPath(), damaged);
        QString shown;
        // Keeps only the text of an error and answers Ok, so the dialog is never left waiting on a
        // box.
        SetMessageBoxHandler([&](TMessageKind kind, const QString& text, auto) {
            if (kind == TMessageKind::Error) shown = text;
            return QMessageBox::Ok;
        });
        TFileManagerMenusDlg dialog;
        Child<QPushButton>(dialog, "BtnAddThunar")->click();
        // The error names the missing closing tag, and the damaged file is left unchanged instead
        // of being rewritten.
        QVERIFY2(shown.contains("</actions>"), qPrintable(shown));
        QCOMPARE(ReadWholeFile(ThunarActionsPath()), damaged);
    }

  private:
    std::unique_ptr<test::UiTestHome> ui_;
    std::unique_ptr<test::TestDir> system_;
    // XDG_DATA_DIRS as it was before init, or empty if it was not set.
    std::string savedDirs_;
};

}  // namespace brx

// Registers the test class with the runner under this name.
BRX_QTEST(brx::FileManagerMenusTest, "file_manager_menus_qtest");
#include "file_manager_menus_qtest.moc"
