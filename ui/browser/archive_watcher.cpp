/*
 * Connects the watcher's notices about the archive and its folder to TFileWatch through a
 * single-shot settle timer. Each notice restarts the timer, and the archive's stamp is read and
 * weighed only when the timer fires. Pause and Continue bracket the program's own writes; Continue
 * takes the stamp those writes left and watches the paths again.
 */
#include "ui/browser/archive_watcher.h"

#include <QFileSystemWatcher>
#include <QTimer>
#include <filesystem>

namespace brx {
namespace {

// The quiet time, in milliseconds, that must pass after the last notice before the archive is
// checked.
constexpr int kSettleMs = 150;

std::string Absolute(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    // The path is kept as given if it cannot be made absolute. Otherwise it is made absolute and
    // normalized, so WatchPaths gets a real parent folder: "a/../b.zip" in /home/u becomes
    // "/home/u/b.zip".
    return ec ? path : full.lexically_normal().string();
}

}  // namespace

TArchiveWatcher::TArchiveWatcher(QObject* parent)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)), settle_(new QTimer(this)) {
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { Notice(); });
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { Notice(); });
    connect(settle_, &QTimer::timeout, this, [this] { Check(); });
}

void TArchiveWatcher::SetFileName(const std::string& archive) {
    const std::string name = archive.empty() ? archive : Absolute(archive);
    watch_.SetFileName(name, ReadFileStamp(name));
    WatchPaths();
}

void TArchiveWatcher::Pause() {
    watch_.Pause();
}

void TArchiveWatcher::Continue() {
    watch_.Continue(ReadFileStamp(watch_.FileName()));
    WatchPaths();
}

// The folder catches a new file put in the archive's place; the file itself catches writes
// into it, which the folder does not report.
void TArchiveWatcher::WatchPaths() {
    const QStringList old = watcher_->files() + watcher_->directories();
    // All old paths are dropped first so that switching archives stops watching the previous
    // archive's folder.
    if (!old.isEmpty()) watcher_->removePaths(old);
    const std::string& name = watch_.FileName();
    if (name.empty()) return;
    const QString file = QString::fromStdString(name);
    watcher_->addPath(QString::fromStdString(std::filesystem::path(name).parent_path().string()));
    watcher_->addPath(file);
}

void TArchiveWatcher::Notice() {
    // start() restarts a timer that is already running, so a burst of notices ends in one check.
    if (!watch_.FileName().empty()) settle_->start();
}

void TArchiveWatcher::Check() {
    if (CanAsk && !CanAsk()) {
        // While a job runs, the check is tried again after another settle interval instead of
        // being dropped.
        settle_->start();
        return;
    }
    const TFileStamp now = ReadFileStamp(watch_.FileName());
    if (watch_.Check(now) == TFileWatch::TNotice::Ask) {
        if (OnChange) OnChange();
        // Called only after OnChange returns, so notices raised while the question was open do not
        // ask a second time.
        watch_.QuestionClosed();
    }
    // A file replaced by another is no longer watched under its name.
    const std::string& name = watch_.FileName();
    const QString file = QString::fromStdString(name);
    // A replaced file drops out of the watcher's file list; it is added back once a file of that
    // name exists again.
    if (!name.empty() && !watcher_->files().contains(file) && ReadFileStamp(name).Exists)
        watcher_->addPath(file);
}

}  // namespace brx
