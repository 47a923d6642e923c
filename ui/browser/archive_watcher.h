#pragma once

// Watches the open archive for changes made behind the program's back: the archive's folder is
// watched (a file replaced by a new one keeps being seen) and every notice is weighed by
// TFileWatch against the archive's stamp, so another file of the folder changing asks nothing.

#include <QObject>
#include <functional>
#include <string>

#include "app/browser/file_watch.h"

class QFileSystemWatcher;
class QTimer;

namespace brx {

class TArchiveWatcher : public QObject {
  public:
    explicit TArchiveWatcher(QObject* parent = nullptr);

    // Watches the file from its stamp now; an empty name or a missing file switches it off.
    void SetFileName(const std::string& archive);
    // Around the program's own changes of the archive; Continue takes the stamp they left.
    void Pause();
    void Continue();

    // The archive changed: called once, on the UI thread; further notices are dropped until it
    // returns.
    std::function<void()> OnChange;
    // False while a notice must wait (a job is running); it is looked at again a moment later.
    std::function<bool()> CanAsk;

    const TFileWatch& Watch() const { return watch_; }

  private:
    void Notice();
    void Check();
    void WatchPaths();

    QFileSystemWatcher* watcher_;
    QTimer* settle_;  // a burst of notices (a file written, then renamed) is weighed once
    TFileWatch watch_;
};

// Pauses the watcher for one scope of the program's own changes.
class TWatchPause {
  public:
    explicit TWatchPause(TArchiveWatcher& watcher) : watcher_(watcher) { watcher_.Pause(); }
    ~TWatchPause() { watcher_.Continue(); }
    TWatchPause(const TWatchPause&) = delete;
    TWatchPause& operator=(const TWatchPause&) = delete;

  private:
    TArchiveWatcher& watcher_;
};

}  // namespace brx
