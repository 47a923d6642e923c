/*
 * Reads a file's stamp with stat and decides, from the stamps fed in, whether a folder notice
 * should raise the change question.
 */
#include "app/browser/file_watch.h"

#include <sys/stat.h>

#include "platform/file.h"

namespace brx {

TFileStamp ReadFileStamp(const std::string& path) {
    struct stat st;
    // An empty path or a failed stat gives the default stamp, so any two missing-file stamps
    // compare equal.
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
    TFileStamp stamp;
    stamp.Exists = true;
    stamp.Size = int64_t(st.st_size);
    stamp.ModifiedNs = MtimeNsOf(st);
    stamp.Inode = uint64_t(st.st_ino);
    return stamp;
}

void TFileWatch::SetFileName(const std::string& name, const TFileStamp& now) {
    fileName_ = now.Exists ? name : std::string();
    last_ = now;
}

void TFileWatch::Pause() {
    ++pauses_;
}

void TFileWatch::Continue(const TFileStamp& now) {
    // A Continue without a matching Pause leaves the count at zero instead of going negative.
    if (pauses_ > 0) --pauses_;
    last_ = now;
}

TFileWatch::TNotice TFileWatch::Check(const TFileStamp& now) {
    if (now == last_) return TNotice::Ignore;  // the folder changed, not this file
    // The stamp is taken even when paused or asking, so a later notice is compared with the latest
    // state.
    last_ = now;
    if (!Active() || asking_) return TNotice::Ignore;
    asking_ = true;
    return TNotice::Ask;
}

}  // namespace brx
