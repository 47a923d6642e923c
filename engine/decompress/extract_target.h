#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brx {

// An owned file descriptor.
class TUniqueFd {
  public:
    TUniqueFd() = default;
    explicit TUniqueFd(int fd) : fd_(fd) {}
    TUniqueFd(TUniqueFd&& other) noexcept : fd_(other.Release()) {}
    TUniqueFd& operator=(TUniqueFd&& other) noexcept;
    TUniqueFd(const TUniqueFd&) = delete;
    TUniqueFd& operator=(const TUniqueFd&) = delete;
    ~TUniqueFd();

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Release();
    void Reset();

  private:
    int fd_ = -1;
};

// The folder that receives extracted files. Everything below it is reached from its descriptor
// with openat/mkdirat and O_NOFOLLOW, so a symbolic link planted in the target folder (or raced
// into it) can never send a file elsewhere.
class TTargetFolder {
  public:
    // Opens destDir, creating it with its parents when missing; empty means the current folder.
    // Throws EBrxError when it cannot.
    explicit TTargetFolder(const std::string& destDir);

    const std::string& Path() const { return path_; }
    int Fd() const { return fd_.Get(); }

    // Opens the chain of folders below the target folder, creating the missing ones when asked.
    // Fails (empty result, error set) on a symbolic link or a non-folder in the way.
    std::optional<TUniqueFd> OpenFolder(const std::vector<std::string>& folders, bool create,
                                        std::string& error) const;

  private:
    std::string path_;
    TUniqueFd fd_;
};

// Opens (creating with its parents when asked) a folder named by the caller itself, outside the
// stored-name rules: used when an event handler chooses another target.
std::optional<TUniqueFd> OpenTrustedFolder(const std::string& path, bool create,
                                           std::string& error);

// What is at a name in a folder, without following a symbolic link.
std::optional<struct stat> ProbeTarget(int dirFd, const std::string& name);

// A new file written under a temporary name beside its target. Commit renames it over the target;
// anything else (Discard, destruction) removes it, so the old target stays untouched.
class TTempTarget {
  public:
    // Creates "qvZ..." in dirFd with O_EXCL|O_NOFOLLOW, mode 0600. Empty result, error set, on
    // failure.
    static std::optional<TTempTarget> Create(int dirFd, std::string& error);

    TTempTarget(TTempTarget&& other) noexcept;
    TTempTarget& operator=(TTempTarget&& other) noexcept;
    ~TTempTarget();

    int Fd() const { return fd_.Get(); }
    const std::string& TempName() const { return tempName_; }

    // Writes all bytes; false (errno set) when the file system takes fewer.
    bool Write(const uint8_t* data, size_t size);
    // Sets the modification time (seconds since the epoch; none leaves it) and the mode, flushes
    // to disk when asked, closes and renames over targetName. False with error set on failure,
    // the temporary file then removed.
    bool Commit(const std::string& targetName, std::optional<int64_t> mtime, mode_t mode,
                bool flush, std::string& error);
    void Discard();

  private:
    TTempTarget(int dirFd, TUniqueFd fd, std::string tempName)
        : dirFd_(dirFd), fd_(std::move(fd)), tempName_(std::move(tempName)) {}

    int dirFd_;
    TUniqueFd fd_;
    std::string tempName_;
    bool done_ = false;
};

}  // namespace brx
