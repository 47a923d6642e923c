#pragma once

#include <optional>
#include <string>

#include "platform/file.h"

namespace brx {

inline constexpr const char* kTempPrefix = "qvZ";

// The folder for temporary files: tempPath when it names an existing folder, else the
// system's temporary folder.
std::string ResolveTempFolder(const std::string& tempPath);

struct TempFile {
    File file;         // open for reading and writing, mode 0600
    std::string path;  // folder/<prefix>XXXXXX
};

// A new, uniquely named file in folder (mkstemp). Throws EFileError.
TempFile MakeTempFile(const std::string& folder, const std::string& prefix = kTempPrefix);
// A new, uniquely named folder in folder (mkdtemp, mode 0700). Throws EFileError.
std::string MakeTempFolder(const std::string& folder, const std::string& prefix = kTempPrefix);

// A new file that gets its name only once it is complete. Where the file system allows it the
// file has no name at all until then (O_TMPFILE), so a process killed half way leaves nothing
// behind; elsewhere it is a named "qvZ" file in the same folder, removed on Discard.
class PendingFile {
  public:
    // A new file in the folder dirFd (duplicated, so the caller may close its own), mode 0600,
    // open for reading and writing. folderName names the folder in messages; label names the
    // file in them while it has no name (default: the folder). allowUnnamed false always takes
    // the named form. Throws EFileError.
    static PendingFile CreateAt(int dirFd, const std::string& folderName,
                                const std::string& label = {}, bool allowUnnamed = true);
    static PendingFile Create(const std::string& folder, const std::string& label = {},
                              bool allowUnnamed = true);
    // As CreateAt, but the folder descriptor is borrowed, not duplicated: it must stay open as
    // long as the pending file lives. Spares a system call or two for each of many files.
    // finalPerms: the file is made with these bits (less the umask, or as the folder's default
    // ACL says), as any new file would be, instead of 0600.
    static PendingFile CreateInFolder(int dirFd, const std::string& folderName,
                                      const std::string& label = {},
                                      std::optional<mode_t> finalPerms = std::nullopt,
                                      bool allowUnnamed = true);

    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&& other) noexcept;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile();

    File& file() { return file_; }
    bool unnamed() const { return tempName_.empty(); }
    // The path of the named form; empty while the file has no name.
    std::string tempPath() const;
    // A second descriptor of the same file: whoever writes may close it before linkAs.
    File duplicate() const;

    // Puts the file in place as name (a name in the folder), atomically replacing what is there
    // (a symbolic link itself, never where it points). The file stays open. Throws EFileError;
    // the pending file is then discarded.
    void linkAs(const std::string& name);
    // As linkAs, but only where nothing has the name: false, the file still pending, when
    // something does.
    bool linkAsNew(const std::string& name);
    // Closes and, in the named form, removes the file. Nothing is left of it.
    void discard();
    // Makes the new name durable.
    void syncFolder();

  private:
    PendingFile(File dir, int dirFd, std::string folderName, File file, std::string tempName);
    // The file in the folder dirFd, owned by dir unless borrowed (dir closed).
    static PendingFile Make(File dir, int dirFd, const std::string& folderName,
                            const std::string& label, bool allowUnnamed, mode_t perms = 0600);
    void placeNamed(const std::string& name);
    void placeUnnamed(const std::string& name);
    // 0, or the errno of the failure (EEXIST: the name is taken).
    int placeNamedNew(const std::string& name);

    File dir_;        // the folder, when owned
    int dirFd_ = -1;  // the folder, owned or borrowed
    std::string folderName_;
    File file_;
    std::string tempName_;  // the named form's name in the folder; empty while unnamed
    bool done_ = false;     // placed or discarded
};

// Makes name in the folder dirFd a symbolic link to linkText, atomically replacing what is there
// (the link is made under a fresh temporary name, then renamed). folderName names the folder in
// messages. Throws EFileError.
void PlaceSymlinkAt(int dirFd, const std::string& folderName, const std::string& name,
                    const std::string& linkText);

}  // namespace brx
