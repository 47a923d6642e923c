#pragma once

// The recent archives of the File menu and the Open button: paths, most recent first, at most
// 15, kept in the settings file's section AppRecentList (keys F0, F1, ...). Paths are compared
// exactly, as Linux names are.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brx {

class TRecentArchives {
  public:
    static constexpr size_t kMaximum = 15;

    const std::vector<std::string>& Paths() const { return paths_; }
    // A listed path moves to the top; a new one is put there, the oldest dropped past 15.
    void Add(std::string_view path);
    void Remove(std::string_view path);
    void Clear() { paths_.clear(); }
    // Drops every path whose file is gone.
    void RemoveObsolete(const std::function<bool(const std::string&)>& exists);

    // The values of the settings file's section, in file order; Save replaces the section.
    void Load();
    void Save() const;

    // The menu caption of position k: "&1 " to "&9 ", "&0 ", "&A " to "&Z ", then nothing,
    // before the path as shortened to fit.
    static std::string Caption(size_t k, std::string_view shortenedPath);

  private:
    std::vector<std::string> paths_;
};

// Reopening a recent archive: true when its file is there; otherwise the path is dropped from
// the list and false returned, for the caller to report it.
bool PrepareReopen(TRecentArchives& recent, const std::string& path,
                   const std::function<bool(const std::string&)>& exists);

}  // namespace brx
