/*
 * Copies the owner, group, permission bits and extended attributes of one file onto an already
 * open file, and reports a file's hard-link count. CopyOwnerAndAttributes stats the source, sets
 * owner and group through CopyOwner, lists attribute names with AttributeNames and copies each one
 * with CopyAttribute. Listing and reading both go through ReadSized, which probes the size first
 * and retries if the data grows in between. Errors that only mean this process or file system
 * cannot carry an attribute are skipped through NotPermittedHere, and other failures throw
 * EFileError. The mode is set last, after the owner change.
 */
#include "platform/file_owner.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace brx {
namespace {

// The access ACL as an extended attribute name; it is looked for among the source's names so that
// an ACL `to` inherited from its folder can be removed when the source has none.
constexpr const char* kAccessAcl = "system.posix_acl_access";

// Errors that only say this process or this file system cannot carry the attribute.
bool NotPermittedHere(int error) {
    return error == EPERM || error == EACCES || error == ENOTSUP || error == EOPNOTSUPP;
}

// Fills `out` from a size-probing call (a list or a value); false when the file has none.
template <typename Call>
bool ReadSized(Call call, std::vector<char>& out, const std::string& path, const char* what) {
    // Loops because the data can change between the size probe and the read. A buffer that has
    // become too small gives ERANGE and the probe runs again: if the probe says 40 and the value
    // grows to 60 before the read, the read fails with ERANGE and the next probe says 60.
    for (;;) {
        ssize_t size = call(nullptr, 0);
        if (size < 0 && (errno == ENODATA || NotPermittedHere(errno))) return false;
        if (size < 0) throw EFileError(what, path, errno);
        out.resize(size_t(size));
        // A zero size needs no second call, and the vector is already empty.
        if (size == 0) return true;
        ssize_t got = call(out.data(), out.size());
        if (got >= 0) {
            out.resize(size_t(got));
            return true;
        }
        if (errno == ENODATA || NotPermittedHere(errno)) return false;
        if (errno != ERANGE) throw EFileError(what, path, errno);  // ERANGE: it grew meanwhile
    }
}

std::vector<std::string> AttributeNames(const std::string& path) {
    std::vector<char> list;
    auto call = [&](char* buffer, size_t size) { return ::listxattr(path.c_str(), buffer, size); };
    if (!ReadSized(call, list, path, "cannot list the extended attributes of")) return {};
    std::vector<std::string> names;
    // listxattr gives names each ended by a NUL, so "user.a\0user.b\0" yields two names. An empty
    // string between two NULs is skipped.
    for (size_t at = 0; at < list.size();) {
        std::string name(list.data() + at);
        at += name.size() + 1;
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

void CopyAttribute(const std::string& from, const std::string& name, File& to) {
    std::vector<char> value;
    auto call = [&](char* buffer, size_t size) {
        return ::getxattr(from.c_str(), name.c_str(), buffer, size);
    };
    if (!ReadSized(call, value, from, "cannot read the extended attributes of")) return;
    // Setting through the descriptor writes to the file `to` holds open, whatever its path names
    // now. A refusal covered by NotPermittedHere drops this attribute without an error.
    if (::fsetxattr(to.fd(), name.c_str(), value.data(), value.size(), 0) != 0 &&
        !NotPermittedHere(errno))
        throw EFileError("cannot set the extended attribute " + name + " of", to.path(), errno);
}

void CopyOwner(const struct stat& st, File& to) {
    if (::fchown(to.fd(), st.st_uid, st.st_gid) == 0) return;
    // Only EPERM falls back to setting the group alone; any other error is thrown.
    if (errno != EPERM) throw EFileError("cannot set the owner of", to.path(), errno);
    // Not permitted to give the file away: its group may still be one of ours.
    if (::fchown(to.fd(), uid_t(-1), st.st_gid) != 0 && errno != EPERM)
        throw EFileError("cannot set the group of", to.path(), errno);
}

}  // namespace

uint64_t HardLinkCount(const std::string& path) {
    struct stat st {};
    // A path that cannot be stat'ed reports 0 links instead of an error.
    if (::stat(path.c_str(), &st) != 0) return 0;
    return uint64_t(st.st_nlink);
}

void CopyOwnerAndAttributes(const std::string& from, File& to) {
    struct stat st {};
    if (::stat(from.c_str(), &st) != 0) throw EFileError("cannot examine", from, errno);
    CopyOwner(st, to);
    std::vector<std::string> names = AttributeNames(from);
    bool hasAcl = false;
    for (const std::string& name : names) {
        // Remembered while copying, so the ACL check below needs no second pass over the names.
        hasAcl = hasAcl || name == kAccessAcl;
        CopyAttribute(from, name, to);
    }
    // ENODATA means `to` had no access ACL to drop.
    if (!hasAcl && ::fremovexattr(to.fd(), kAccessAcl) != 0 && errno != ENODATA &&
        !NotPermittedHere(errno))
        throw EFileError("cannot drop the inherited ACL of", to.path(), errno);
    // Last: a change of owner clears the set-user and set-group bits.
    to.setMode(st.st_mode);
}

}  // namespace brx
