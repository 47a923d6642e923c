/*
 * Lists every window of the module as a name and a factory that builds it with its default
 * constructor. The list is built once, on the first call, and the same vector is returned
 * afterwards. Callers can make, translate or screenshot each window without knowing its type.
 */
#include "ui/dialogs/all_windows.h"

#include "ui/dialogs/about_dlg.h"
#include "ui/dialogs/add_files_dlg.h"
#include "ui/dialogs/add_folder_by_depth_dlg.h"
#include "ui/dialogs/add_password_dlg.h"
#include "ui/dialogs/add_to_archive_dlg.h"
#include "ui/dialogs/batch_extract_to_dlg.h"
#include "ui/dialogs/batch_wizard_dlg.h"
#include "ui/dialogs/comment_dlg.h"
#include "ui/dialogs/compress_dlg.h"
#include "ui/dialogs/confirm_reg_zip_dlg.h"
#include "ui/dialogs/create_new_dlg.h"
#include "ui/dialogs/decompress_dlg.h"
#include "ui/dialogs/delete_confirm_dlg.h"
#include "ui/dialogs/file_manager_menus_dlg.h"
#include "ui/dialogs/overwrite_dlg.h"
#include "ui/dialogs/password_dlg.h"
#include "ui/dialogs/single_extract_to_dlg.h"
#include "ui/dialogs/splash.h"
#include "ui/dialogs/tips_dlg.h"
#include "ui/viewer/text_viewer_dlg.h"

namespace brx {
namespace {

// Each factory returns a new, independently owned window with no parent; the caller's unique_ptr
// deletes it.
template <typename W>
TWindowMaker Maker(const char* name) {
    return {name, [] { return std::unique_ptr<QWidget>(new W); }};
}

}  // namespace

const std::vector<TWindowMaker>& AllWindows() {
    // A function-local static, so the list is built on first use and C++ makes that construction
    // happen only once, even with concurrent first calls.
    static const std::vector<TWindowMaker> windows = {
        Maker<TOverwriteDLG>("OverwriteDLG"),
        Maker<TPasswordDLG>("PasswordDLG"),
        Maker<TDeleteComfirmDlg>("DeleteComfirmDlg"),
        Maker<TCommentDLG>("CommentDLG"),
        Maker<TSingleExtractToDlg>("SingleExtractToDlg"),
        Maker<TBatchExtractToDlg>("BatchExtractToDlg"),
        Maker<TDecompressDLG>("DecompressDLG"),
        Maker<TCompressDlg>("CompressDlg"),
        Maker<TAboutDlg>("AboutDlg"),
        Maker<TTextViewerDLG>("TextViewerDLG"),
        Maker<TConfirmRegZipDlg>("ConfirmRegZipDlg"),
        Maker<TAddFilesDLG>("AddFilesDLG"),
        Maker<TfrmCreateNew>("frmCreateNew"),
        Maker<TAddPasswordDlg>("AddPasswordDlg"),
        Maker<TqvTipForm>("TipsDLG"),
        Maker<TSplashForm>("SplashForm"),
        Maker<TAddToArchiveDlg>("AddToArchiveDlg"),
        Maker<TfrmBatchWizardDLG>("frmBatchWizardDLG"),
        Maker<TformAddFolderByDepthDlg>("formAddFolderByDepthDlg"),
        Maker<TFileManagerMenusDlg>("FileManagerMenusDlg"),
    };
    return windows;
}

}  // namespace brx
