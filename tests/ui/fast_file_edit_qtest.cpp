// The text viewer control and window on the offscreen platform: painting, keys, clipboard,
// binary files and a file that cannot be read.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "tests/platform/test_dir.h"
#include "tests/ui/qtest_runner.h"
#include "ui/viewer/fast_file_edit.h"
#include "ui/viewer/text_viewer_dlg.h"

namespace brx {
namespace {

// Binary mode writes bytes such as \0 and \n unchanged, so the viewer sees exactly the content
// given.
void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// Masks off the alpha byte so pixel checks compare only red, green and blue.
QRgb Rgb(QRgb colour) {
    return colour & 0xFFFFFF;
}

}  // namespace

class FastFileEditTest : public QObject {
    Q_OBJECT

  private slots:
    void paintsGutterAndLineColours() {
        FastFileEdit edit;
        edit.resize(300, 200);
        edit.Lines().SetText("one\ntwo\nthree");
        edit.Lines().GetLineObj(1).Modified = false;
        edit.Lines().GetLineObj(1).Color = 0x3366CC;
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QImage image = edit.viewport()->grab().toImage();
        const TFontMeasure& m = edit.Model().FontMeasure();
        int gutter = edit.GutterWidth();
        QCOMPARE(gutter, 2 * m.CharWidth);  // one digit plus one
        QCOMPARE(Rgb(image.pixel(gutter - 1, 30)), Rgb(QColor(Qt::gray).rgb()));
        int right = edit.viewport()->width() - 3;
        auto rowY = [&](int line) { return 4 + line * m.LineHeight + m.LineHeight / 2; };
        QCOMPARE(Rgb(image.pixel(right, rowY(0))), Rgb(FastFileEdit::kModifiedLineColor));
        QCOMPARE(Rgb(image.pixel(right, rowY(1))), QRgb(0x3366CC));
        edit.setFocus();
        QTRY_VERIFY(edit.hasFocus());
        image = edit.viewport()->grab().toImage();
        QCOMPARE(Rgb(image.pixel(2, 2)), Rgb(FastFileEdit::kFocusedGutter));
        edit.clearFocus();
        QTRY_VERIFY(!edit.hasFocus());
        image = edit.viewport()->grab().toImage();
        QCOMPARE(Rgb(image.pixel(2, 2)), Rgb(FastFileEdit::kGutter));
    }

    void keysSelectAndCopy() {
        FastFileEdit edit;
        edit.resize(300, 200);
        edit.Lines().SetText("alpha\nbeta\ngamma");
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.setFocus();
        QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(edit.Model().Caret(), (TTextPoint{5, 2}));
        QTest::keyClick(&edit, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(&edit, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(&edit, Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(QString::fromStdString(edit.SelectedText()), QString("a\r\ngamma"));
        QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("a\r\ngamma"));
        QTest::keyClicks(&edit, "X");
        QCOMPARE(QString::fromStdString(edit.Lines().Text()), QString("alpha\r\nbetX"));
    }

    // The bytes \0, \x01, \xFF and \x7F each show as '.'. The tab is kept and \n starts a new
    // line. Closing the window deletes OwnedFolder but not its parent.
    void binaryFileShowsDotsAndTheFolderGoes() {
        test::TestDir dir;
        std::string folder = dir.path() + "/view";
        std::filesystem::create_directory(folder);
        std::string file = folder + "/data.bin";
        WriteFile(file, std::string("AB\0\x01\xFF", 5) + "cd\tx\n\x7Fz");
        TTextViewerDLG window;
        window.FileName = file;
        window.OwnedFolder = folder;
        window.OpenFile();
        QVERIFY(window.BinaryFile);
        QCOMPARE(QString::fromStdString(window.FastFileEdit1->Lines().Text()),
                 QString("AB...cd\tx\r\n.z"));
        window.show();
        window.close();
        QVERIFY(!std::filesystem::exists(folder));
        QVERIFY(std::filesystem::exists(dir.path()));
    }

    void missingFileIsReported() {
        TTextViewerDLG window;
        window.FileName = "/nonexistent/brindlex/file.txt";
        QString shown;
        // OpenFile blocks in a modal message box. This timer runs inside that box's loop, reads
        // its text and accepts it so that OpenFile can return.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w)) {
                    shown = box->text();
                    box->accept();
                }
        });
        window.OpenFile();
        QVERIFY(shown.contains("/nonexistent/brindlex/file.txt"));
        QCOMPARE(window.FastFileEdit1->Lines().Count(), 0);
    }
};

}  // namespace brx

BRX_QTEST(brx::FastFileEditTest, "fast_file_edit_qtest");
#include "fast_file_edit_qtest.moc"
