// Form1 on the offscreen platform: opening, sorting, the start archive, extract, delete,
// comment, drop, view, the watch on the archive, language and columns, with the archives checked
// by Python's zipfile.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/browser/browser_texts.h"
#include "app/lang/lang.h"
#include "app/settings/job_settings.h"
#include "app/settings/profile.h"
#include "tests/ui/qtest_runner.h"
#include "tests/ui/ui_test_env.h"
#include "ui/browser/archive_view.h"
#include "ui/browser/form1.h"
#include "ui/lang/message_box.h"
#include "ui/viewer/fast_file_edit.h"
#include "ui/viewer/text_viewer_dlg.h"

namespace brx {
namespace {

namespace fs = std::filesystem;

// Runs a Python snippet with the archive as sys.argv[1]; its standard output.
std::string Python(const std::string& code, const std::string& archive) {
    // The script is written next to the archive with the zipfile import put in front, so each
    // snippet can use sys and zipfile directly.
    const std::string script = archive + ".py";
    std::ofstream(script) << "import sys, zipfile\n" << code << "\n";
    std::string out;
    // Standard output is read until EOF. If popen fails, the result is empty, so the caller's
    // comparison fails instead of the test crashing.
    if (FILE* pipe = ::popen(("python3 '" + script + "' '" + archive + "'").c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// An archive whose names look like wildcards and lists: each must act only on itself.
std::string MakeData(const std::string& folder) {
    const std::string archive = folder + "/data.zip";
    // "*.txt" would match the other .txt entries if read as a pattern, and "a,b" would split into
    // two names if read as a list. "docs/b.txt" holds 1600 bytes ("beta" four hundred times),
    // which makes it the largest entry.
    Python(R"(
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('*.txt', 'star')
    z.writestr('a.txt', 'alpha')
    z.writestr('a,b', 'comma')
    z.writestr('docs/b.txt', 'beta' * 400)
    z.comment = b'first comment'
)",
           archive);
    return archive;
}

// Prints the sorted names as a Python list, such as "['a.txt', 'docs/b.txt']", with a trailing
// newline that callers trim.
std::string Names(const std::string& archive) {
    return Python("print(sorted(zipfile.ZipFile(sys.argv[1]).namelist()))", archive);
}

// Prints the archive comment decoded as text, followed by a newline.
std::string CommentOf(const std::string& archive) {
    return Python("print(zipfile.ZipFile(sys.argv[1]).comment.decode())", archive);
}

// Answers the next modal window named `name` once it is up (polling, as one modal window may
// open on top of another).
void WhenModal(const char* name, std::function<void(QWidget&)> answer) {
    // The timer is on the heap and deletes itself once it has answered. It polls every 20 ms
    // because the window is usually not up yet when this is called. If the named window never
    // shows, the timer keeps polling.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, name, answer] {
        QWidget* window = QApplication::activeModalWidget();
        // A modal window with another name, possibly on top of the awaited one, is passed over
        // until the named one is active.
        if (!window || window->objectName() != name) return;
        timer->stop();
        timer->deleteLater();
        answer(*window);
    });
    timer->start();
}

// Searches the form's table for the stored name and returns its index, or -1 when no row has it.
// SelectOnly uses the same index as the view's row.
int RowOf(const TForm1& form, const std::string& stored) {
    for (size_t row = 0; row < form.Table().RowCount(); ++row)
        if (form.Table().Row(row).StoredName == stored) return int(row);
    return -1;
}

void SelectOnly(TForm1& form, const std::string& stored) {
    const int row = RowOf(form, stored);
    // A missing entry fails the test here, before any row is selected.
    QVERIFY(row >= 0);
    form.ListView()->clearSelection();
    form.ListView()->selectRow(row);
}

// Records what the desktop is asked to open and what the file held then.
class TRecordingShell : public TJobShell {
  public:
    // Reads the file at once, so the test can check what it held at the moment the desktop was
    // asked to open it. It always reports success.
    bool OpenFile(const std::string& Path) override {
        Opened.push_back(Path);
        std::ifstream in(Path, std::ios::binary);
        Held.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }
    // Opening a folder is always refused.
    bool OpenFolder(const std::string&) override { return false; }
    std::vector<std::string> Opened, Held;
};

// Counts the questions about a change from outside, answering them with `answer`.
struct TChangeQuestions {
    // Counts only the questions about an outside change. Every other box is answered Ok without
    // being counted.
    int Count = 0;
    QMessageBox::StandardButton Answer = QMessageBox::No;
    // When set, this runs while the question box is still open, so a test can change the archive
    // during it.
    std::function<void()> WhileAsked;
    void Install() {
        SetMessageBoxHandler(
            [this](TMessageKind, const QString& text, QMessageBox::StandardButtons) {
                if (!text.contains("has been changed from an external Program"))
                    return QMessageBox::Ok;
                ++Count;
                if (WhileAsked) WhileAsked();
                return Answer;
            });
    }
};

// Adds an entry to the archive as another program would.
void AddFromOutside(const std::string& archive, const std::string& name) {
    // Appends in 'a' mode with the text 'outside'. The name is pasted into the Python source
    // inside quotes, so only plain names work.
    Python("zipfile.ZipFile(sys.argv[1], 'a').writestr('" + name + "', 'outside')", archive);
}

}  // namespace

class Form1Test : public QObject {
    Q_OBJECT

  private slots:
    // Sets the association prompt to Never so no question comes up when a form starts, then writes
    // a fresh data.zip into the new home.
    void init() {
        home_ = std::make_unique<test::UiTestHome>();
        WritePromptAssociate(TPromptAssociate::Never);
        archive_ = MakeData(home_->root());
    }
    void cleanup() {
        SetMessageBoxHandler({});
        home_.reset();
    }

    void opensWithTitleTotalsAndTheEncryptedMark() {
        TForm1 form;
        // With no archive open, the title ends in two spaces and no file name.
        QCOMPARE(form.windowTitle(), QString("Brindlex:  "));
        QVERIFY(form.OpenArchive(archive_));
        QCOMPARE(form.windowTitle(), QString("Brindlex: - data.zip"));
        // One row for each of the four entries, with no extra row for the "docs" folder.
        QCOMPARE(form.ListView()->model()->rowCount(), 4);
        QCOMPARE(form.StatusText(1), QString("Total 4 file(s), 1 KB"));  // 1,613 bytes
        QCOMPARE(form.Comment(), std::string("first comment"));
        // Opening a second archive replaces the first listing.
        QVERIFY(form.OpenArchive(std::string(BRX_FIXTURES_DIR) + "/enc-deflate-dir.zip"));
        QCOMPARE(form.ListView()->model()->index(0, 0).data().toString(), QString("File.txt  *"));
        // An encrypted entry gets "  *" after its name and "Yes" in column 9.
        QCOMPARE(form.ListView()->model()->index(0, 9).data().toString(), QString("Yes"));
    }

    void aMissingOrUnreadableArchiveIsReportedAndClosed() {
        TForm1 form;
        QString shown;
        SetMessageBoxHandler([&](TMessageKind, const QString& text, QMessageBox::StandardButtons) {
            shown = text;
            return QMessageBox::Ok;
        });
        // A missing file is reported by name and leaves the form with no archive.
        QVERIFY(!form.OpenArchive(home_->root() + "/gone.zip"));
        QVERIFY(shown.contains("gone.zip"));
        QCOMPARE(form.ArchiveName(), std::string());
        const std::string junk = home_->root() + "/junk.zip";
        std::ofstream(junk) << "no archive in here";
        // A file with no archive in it is reported as invalid, and the form is left empty with the
        // bare title.
        QVERIFY(!form.OpenArchive(junk));
        QVERIFY(shown.contains("not a valid archive"));
        QCOMPARE(form.ListView()->model()->rowCount(), 0);
        QCOMPARE(form.windowTitle(), QString("Brindlex:  "));
    }

    void headerClicksFollowTheFirstClickRule() {
        TForm1 form;
        form.OpenArchive(archive_);
        QHeaderView* header = form.ListView()->horizontalHeader();
        // Clicking the column that already sorts ascending turns it to descending, so "docs/b.txt"
        // comes first by name.
        emit header->sectionClicked(0);  // already the ascending sort column
        QCOMPARE(form.SortState().Column, TColumn::Filename);
        QVERIFY(form.SortState().Descending);
        QCOMPARE(form.Table().Row(0).StoredName, std::string("docs/b.txt"));
        // A first click on another column sorts it ascending. "docs/b.txt", at 1600 bytes, is then
        // the last of the four rows.
        emit header->sectionClicked(4);  // Unpacked, ascending
        QVERIFY(!form.SortState().Descending);
        QCOMPARE(form.Table().Row(3).StoredName, std::string("docs/b.txt"));
        QCOMPARE(header->sortIndicatorSection(), 4);
    }

    void theStartArchiveOpensOnTheFirstActivationOnly() {
        const std::string other = home_->root() + "/other.zip";
        fs::copy_file(std::string(BRX_FIXTURES_DIR) + "/enc-deflate-dir.zip", other);
        TForm1 form;
        form.SetStartArchive(archive_);
        form.show();
        form.activateWindow();
        // QTRY waits until the activation has been handled and the start archive is open.
        QTRY_COMPARE(form.ArchiveName(), archive_);
        form.OpenArchive(other);
        // A later activation must not open the start archive again over the archive opened in
        // between.
        QWidget dialog;  // another window comes and goes: the main window is activated again
        dialog.show();
        dialog.activateWindow();
        QTest::qWait(50);
        dialog.close();
        form.activateWindow();
        QTest::qWait(100);
        QCOMPARE(form.ArchiveName(), other);
    }

    // The selected entry "*.txt" is extracted on its own; while the job asks about an existing
    // file, the main window is disabled.
    void extractsTheSelectedEntryByItsExactName() {
        TForm1 form;
        form.show();
        form.OpenArchive(archive_);
        SelectOnly(form, "*.txt");
        // A real file named "*.txt" in the target folder makes the job ask whether to overwrite
        // it.
        std::ofstream(home_->root() + "/*.txt") << "old";
        bool disabledDuringJob = false;
        // Both answers are set up before the click. Each waits for its own window, because the
        // overwrite window only appears after the extract dialog has been accepted.
        WhenModal("SingleExtractToDlg", [](QWidget& w) { static_cast<QDialog&>(w).accept(); });
        WhenModal("OverwriteDLG", [&](QWidget& w) {
            // Read inside the overwrite window, while the job is still running.
            disabledDuringJob = !form.isEnabled();
            static_cast<QDialog&>(w).reject();  // keep the file
        });
        form.ToolButtonSExtractClick();
        QVERIFY(disabledDuringJob);
        QVERIFY(form.isEnabled());
        // Neither "a.txt" nor the docs folder was written, so "*.txt" was not taken as a pattern.
        QVERIFY(!fs::exists(home_->root() + "/a.txt"));
        QVERIFY(!fs::exists(home_->root() + "/docs"));
    }

    void deletesOnlyTheSelectedEntries() {
        TForm1 form;
        form.show();
        form.OpenArchive(archive_);
        QItemSelection both;
        // Collects the column-0 cells of both rows, then selects them as whole rows, clearing any
        // earlier selection.
        for (const char* name : {"*.txt", "a,b"}) {
            const QModelIndex index = form.ListView()->model()->index(RowOf(form, name), 0);
            both.select(index, index);
        }
        form.ListView()->selectionModel()->select(
            both, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // 4 bytes for "star" plus 5 for "comma" gives 9.
        QCOMPARE(form.StatusText(0), QString("Selected 2 file(s), 9 bytes"));
        WhenModal("DeleteComfirmDlg", [](QWidget& w) { static_cast<QDialog&>(w).accept(); });
        form.DeleteClick();
        // The two remaining names show that "a,b" was deleted as one name and "*.txt" as one
        // entry.
        QCOMPARE(QString::fromStdString(Names(archive_)).trimmed(),
                 QString("['a.txt', 'docs/b.txt']"));
        QCOMPARE(form.ListView()->model()->rowCount(), 2);
    }

    void unsavedCommentTextNeverBecomesTheComment() {
        TForm1 form;
        form.show();
        form.OpenArchive(archive_);
        // Answers No to every box, including the question about saving the edits that comes when
        // the edited dialog is rejected.
        SetMessageBoxHandler([](TMessageKind, const QString&, QMessageBox::StandardButtons) {
            return QMessageBox::No;  // "save the changes?" No
        });
        WhenModal("CommentDLG", [](QWidget& w) {
            Child<QPlainTextEdit>(w, "MemoComment")->setPlainText("typed, not saved");
            static_cast<QDialog&>(w).reject();
        });
        form.ToolButtonScommentClick();
        QCOMPARE(form.Comment(), std::string("first comment"));
        QCOMPARE(QString::fromStdString(CommentOf(archive_)).trimmed(), QString("first comment"));

        WhenModal("CommentDLG", [](QWidget& w) {
            Child<QPlainTextEdit>(w, "MemoComment")->setPlainText("saved comment");
            // Save writes the comment before the dialog is rejected, so rejecting afterwards keeps
            // what was saved.
            Child<QPushButton>(w, "BtnSave")->click();
            static_cast<QDialog&>(w).reject();
        });
        form.ToolButtonScommentClick();
        QCOMPARE(form.Comment(), std::string("saved comment"));
        QCOMPARE(QString::fromStdString(CommentOf(archive_)).trimmed(), QString("saved comment"));
    }

    void aFileDroppedOnTheListIsAdded() {
        TForm1 form;
        form.show();
        form.OpenArchive(archive_);
        const std::string dropped = home_->root() + "/dropped.txt";
        std::ofstream(dropped) << "dropped";
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped))});
        QWidget* target = form.ListView()->viewport();
        // The enter event must be accepted before the drop is sent, as in a real drag.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QVERIFY(QString::fromStdString(Names(archive_)).contains("'dropped.txt'"));
        QVERIFY(RowOf(form, "dropped.txt") >= 0);
        // Adding the dropped file leaves the archive's comment as it was.
        QCOMPARE(QString::fromStdString(CommentOf(archive_)).trimmed(), QString("first comment"));
    }

    // Adding goes through the compression job: "Move" removes the sources once they are in
    // the archive, "Add with wildcards" takes only the pattern's files, and neither wipes the
    // comment the archive has.
    void addingKeepsTheCommentMovesAndTakesWildcards() {
        const std::string folder = home_->root() + "/add";
        std::filesystem::create_directories(folder);
        for (const char* name : {"one.log", "two.log", "keep.txt"})
            std::ofstream(folder + "/" + name) << name;
        TForm1 form;
        form.show();
        form.OpenArchive(archive_);

        // The shared compress settings that the add job reads. Changes made here hold for the rest
        // of this test.
        TCompressSettings& settings = GetCompressSettings(false);
        settings.DeleteSourceFileWhenDone = true;
        // The test supplies the add choice through AskFiles, so no file dialog opens. The last
        // value is false here and true for the wildcard add below.
        form.AskFiles = [&](QWidget*, const std::string&) {
            return TAddFilesChoice{archive_, {folder + "/one.log"}, folder, false};
        };
        form.ToolButtonSaddClick();
        QVERIFY(QString::fromStdString(Names(archive_)).contains("'one.log'"));
        // With DeleteSourceFileWhenDone set, the source is gone once it is in the archive.
        QVERIFY(!std::filesystem::exists(folder + "/one.log"));

        settings.DeleteSourceFileWhenDone = false;
        // Together with the "*.log" source, only the .log files are added. "keep.txt" stays out,
        // and "two.log" stays on disk because deleting is now off.
        settings.ProcessFileTypeList = "*.log";
        form.AskFiles = [&](QWidget*, const std::string&) {
            return TAddFilesChoice{archive_, {folder + "/*.log"}, folder, true};
        };
        form.ToolButtonSaddClick();
        // Cleared so the filter does not carry over into later adds.
        settings.ProcessFileTypeList.clear();
        const QString names = QString::fromStdString(Names(archive_));
        QVERIFY2(names.contains("'two.log'") && !names.contains("keep.txt"), qPrintable(names));
        QVERIFY(std::filesystem::exists(folder + "/two.log"));
        QVERIFY(RowOf(form, "two.log") >= 0);
        QCOMPARE(QString::fromStdString(CommentOf(archive_)).trimmed(), QString("first comment"));
    }

    // Dragging rows out hands the file manager the entries extracted under their own names,
    // without their stored folders; nothing selected, nothing dragged.
    void entriesDraggedOutAreExtractedFirst() {
        TForm1 form;
        form.show();
        form.OpenArchive(archive_);
        // With no selection, nothing is extracted and the list of paths is empty.
        QVERIFY(form.ExtractSelectionForDrag().empty());
        SelectOnly(form, "docs/b.txt");
        const std::vector<std::string> paths = form.ExtractSelectionForDrag();
        QCOMPARE(paths.size(), size_t(1));
        // The stored folder "docs/" is dropped and only the file name is kept.
        QCOMPARE(fs::path(paths[0]).filename().string(), std::string("b.txt"));
        // 1600 bytes, which is "beta" four hundred times.
        QCOMPARE(fs::file_size(paths[0]), std::uintmax_t(1600));
        SelectOnly(form, "*.txt");
        const std::vector<std::string> star = form.ExtractSelectionForDrag();
        QCOMPARE(star.size(), size_t(1));
        // The two extractions go into different folders, so a second drag never picks up the first
        // drag's file.
        QCOMPARE(fs::file_size(star[0]), std::uintmax_t(4));  // "star", not another *.txt
        QCOMPARE(fs::path(star[0]).parent_path().filename() ==
                     fs::path(paths[0]).parent_path().filename(),
                 false);
    }

    // View from the menu: the viewer shows the entry alone (the "*.txt" entry, not a pattern);
    // its folder is gone once the viewer closes.
    void viewShowsTheEntryInTheViewerAndRemovesItsFolder() {
        TForm1 form;
        form.show();
        form.OpenArchive(archive_);
        SelectOnly(form, "*.txt");
        std::string file, text;
        // The timer is on the heap and polls until the viewer is modal and has lines. It then
        // takes the file name and text and closes the viewer, so the blocking call below can
        // return.
        auto* poll = new QTimer;  // until the viewer is up with its text
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            auto* viewer = qobject_cast<TTextViewerDLG*>(QApplication::activeModalWidget());
            if (!viewer || viewer->FastFileEdit1->Lines().Count() == 0) return;
            poll->stop();
            poll->deleteLater();
            file = viewer->FileName;
            text = viewer->FastFileEdit1->Lines().Text();
            viewer->close();
        });
        poll->start();
        // This call blocks while the viewer is open.
        form.ListView1DblClick(TViewSender::MenuItem);
        QCOMPARE(text, std::string("star"));
        QCOMPARE(fs::path(file).filename().string(), std::string("*.txt"));
        // Closing the viewer removes its temporary folder, and the form no longer tracks any view
        // folder.
        QVERIFY(!fs::exists(fs::path(file).parent_path()));
        QVERIFY(form.ViewFolders().Folders().empty());
        QVERIFY(form.isEnabled());
    }

    void viewWithoutASelectionAsksForOneFromTheToolBarOnly() {
        TForm1 form;
        form.show();
        form.OpenArchive(archive_);
        form.ListView()->clearSelection();
        QStringList shown;
        SetMessageBoxHandler([&](TMessageKind, const QString& text, QMessageBox::StandardButtons) {
            shown << text;
            return QMessageBox::Ok;
        });
        // From the menu item or the list, an empty selection shows nothing. Only the tool button
        // asks for a selection.
        form.ListView1DblClick(TViewSender::MenuItem);
        form.ListView1DblClick(TViewSender::List);
        QVERIFY(shown.isEmpty());
        form.ListView1DblClick(TViewSender::ToolButton);
        QCOMPARE(shown, QStringList{"Please select a item then try this."});
    }

    // A double-click hands the extracted file to the desktop; it stays until the window ends.
    void aDoubleClickOpensTheEntryWithTheDesktop() {
        // The shell is declared outside the form's block because the form keeps a pointer to it.
        TRecordingShell shell;
        std::string folder;
        {
            TForm1 form;
            form.show();
            // Set before the double click, so the open request goes to the recorder instead of the
            // desktop.
            form.ViewShell = &shell;
            form.OpenArchive(archive_);
            SelectOnly(form, "docs/b.txt");
            form.ListView1DblClick(TViewSender::List);
            QCOMPARE(shell.Opened.size(), size_t(1));
            QCOMPARE(fs::path(shell.Opened[0]).filename().string(), std::string("b.txt"));
            std::string beta;
            for (int i = 0; i < 400; ++i) beta += "beta";
            QCOMPARE(shell.Held[0], beta);  // the entry's bytes, there when the desktop opened it
            folder = fs::path(shell.Opened[0]).parent_path().string();
            // The form tracks the folder of each opened entry. The folder outlives the call and is
            // removed only when the form is destroyed at the end of this block.
            QCOMPARE(form.ViewFolders().Folders(), std::vector<std::string>{folder});
        }
        QVERIFY(!fs::exists(folder));
    }

    // Another program adds an entry: one question, however many notices follow while it is
    // open; another file of the folder and the window's own comment and add ask nothing.
    void aChangeFromOutsideAsksOnceToReload() {
        TForm1 form;
        form.show();
        form.OpenArchive(archive_);
        TChangeQuestions questions;
        // Runs inside the first question, so "second.txt" is added while the box is open. The wait
        // gives the watch time to notice it, yet the count must stay at one.
        questions.WhileAsked = [&] {
            AddFromOutside(archive_, "second.txt");  // while the question is open
            QTest::qWait(600);
        };
        questions.Install();
        // Writing another file in the archive's folder must not raise the question.
        std::ofstream(home_->root() + "/notes.txt") << "another file of the folder";
        QTest::qWait(600);
        QCOMPARE(questions.Count, 0);

        AddFromOutside(archive_, "first.txt");
        QTRY_COMPARE(questions.Count, 1);
        QTest::qWait(600);
        QCOMPARE(questions.Count, 1);
        // Answering No keeps the old listing, so the outside entry does not appear.
        QCOMPARE(RowOf(form, "first.txt"), -1);  // answered No: the list stays

        // Later questions no longer change the archive while they are open.
        questions.WhileAsked = {};
        WhenModal("CommentDLG", [](QWidget& w) {
            Child<QPlainTextEdit>(w, "MemoComment")->setPlainText("own comment");
            Child<QPushButton>(w, "BtnSave")->click();
            static_cast<QDialog&>(w).reject();
        });
        // The form's own comment save and its drop add both write the archive, but neither asks
        // anything.
        form.ToolButtonScommentClick();
        const std::string dropped = home_->root() + "/dropped.txt";
        std::ofstream(dropped) << "dropped";
        form.AddDroppedFiles({dropped});
        QTest::qWait(600);
        QCOMPARE(questions.Count, 1);
        QVERIFY(RowOf(form, "dropped.txt") >= 0);

        // Answering Yes reloads the archive. The new listing also has "second.txt", added earlier
        // while the first question was open.
        questions.Answer = QMessageBox::Yes;
        AddFromOutside(archive_, "third.txt");
        QTRY_COMPARE(questions.Count, 2);
        QTRY_VERIFY(RowOf(form, "third.txt") >= 0);
        QVERIFY(RowOf(form, "second.txt") >= 0);
    }

    void theLanguageSwitchesAtRunTimeAndIsKept() {
        TForm1 form;
        form.OpenArchive(archive_);
        const QString english = form.StatusText(1);
        QAction* chinese = nullptr;
        // The Simplified Chinese action is found by its tooltip, which ends in the language file's
        // name.
        for (QAction* action : form.findChildren<QAction*>())
            if (action->toolTip().endsWith("Simplified Chinese.lng")) chinese = action;
        QVERIFY(chinese);
        chinese->trigger();
        // The status text is translated again as soon as the action fires, with no restart.
        QTRY_VERIFY(form.StatusText(1) != english);
        QCOMPARE(CurrentLanguage(), std::string("Simplified Chinese"));
        TForm1 again;  // a new start keeps the language
        // A new form starts in the saved language. TotalStatusText({0, 0}) gives the empty-archive
        // total in that language, which must differ from the English wording.
        QCOMPARE(again.StatusText(1), QString::fromStdString(TotalStatusText({0, 0})));
        QVERIFY(again.StatusText(1) != QString("Total 0 file(s), 0 bytes"));
    }

    void columnWidthsAndRecentArchivesAreKept() {
        {
            TForm1 form;
            form.show();
            form.OpenArchive(archive_);
            form.ListView()->setColumnWidth(4, 123);
            // Closing and destroying the form must save the column width and the recent archive
            // list.
            form.close();
        }
        QCOMPARE(ReadColumnWidth(4), 123);
        TForm1 again;
        QCOMPARE(again.ListView()->columnWidth(4), 123);
        // The archive just opened is first in the recent list.
        QCOMPARE(again.Recent().Paths().front(), archive_);
    }

  private:
    std::unique_ptr<test::UiTestHome> home_;
    std::string archive_;
};

}  // namespace brx

// Registers the test class with the runner under this name.
BRX_QTEST(brx::Form1Test, "form1_qtest");
#include "form1_qtest.moc"
#include "tests/test_paths.h"
