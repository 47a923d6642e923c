/*
 * Maps the single and batch extract windows' state onto an extraction settings record, and decides
 * when their OK buttons and target controls are usable. The OK rule and the record writer share
 * the trimming and the absolute-path test, which the add and prompt dialogs also call.
 */
#include "app/dialogs/extract_options.h"

namespace brx {

std::string TrimBlanks(std::string_view text) {
    // Only space, tab, carriage return and line feed count as blanks.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

TOverwriteAction GetOverwriteActionInt(int index) {
    switch (index) {
        case 1:
            return TOverwriteAction::OverwriteAll;
        case 2:
            return TOverwriteAction::RenameAll;
        case 3:
            return TOverwriteAction::SkipAll;
        default:
            return TOverwriteAction::Ask;
    }
}

bool IsValidTargetPath(std::string_view text) {
    const std::string path = TrimBlanks(text);
    // Example: " /tmp/out " is accepted, while "out" and all-blank text are not.
    return !path.empty() && path.front() == '/';
}

bool BatchTargetControlsEnabled(const TExtractDlgState& state) {
    return state.AppointedPath;
}

bool ExtractOkEnabled(const TExtractDlgState& state) {
    const bool patternsGiven = !TrimBlanks(state.FileTypes).empty();
    // Batch extraction beside each archive needs no path, only patterns when "Files:" is checked;
    // every other case needs both and an absolute path.
    if (state.Batch && !state.AppointedPath) return !state.FileTypesChecked || patternsGiven;
    if (state.FileTypesChecked && !patternsGiven) return false;
    return IsValidTargetPath(state.PathText);
}

namespace {

// The batch window extracts beside each archive while that choice is checked, whatever the
// disabled combo still shows.
std::string ChosenTarget(const TExtractDlgState& state) {
    if (state.Batch && !state.AppointedPath) return {};
    return TrimBlanks(state.PathText);
}

}  // namespace

void SetUnzipOptions(const TExtractDlgState& state, TDecompressSettings& settings) {
    settings.PasswordOption = TWrongPasswordAction::Ask;
    settings.OverwriteAction = GetOverwriteActionInt(state.OverwriteIndex);
    settings.DeleteSourceFileWhenDone = state.DeleteSource && (state.Batch || state.CommandLine);
    settings.IncludeAllSubFolders = state.Batch && state.AllSubFolders;
    settings.RecreateDirsWhenExtract = state.RecreateDirs;
    settings.IgnoreError = state.Batch;
    // Example: 5 history entries store 4, and 0 or 1 entries store 0.
    settings.LastUsedPathCount = state.PathItemCount < 2 ? 0 : state.PathItemCount - 1;
    settings.ExtractAllInnerArchive = false;
    settings.MakeDirByFileName = state.MakeFolder;
    settings.RebuildSourceStructure = state.Batch && state.KeepStructure;
    // Example: a batch window set to extract beside each archive stores an empty target and
    // BesideItem, even while the combo still reads "/tmp/out".
    settings.TargetPath = ChosenTarget(state);
    settings.TargetOption =
        settings.TargetPath.empty() ? TTargetOption::BesideItem : TTargetOption::TargetPath;
    const bool patterns = state.FileTypesChecked && !TrimBlanks(state.FileTypes).empty();
    // The patterns are stored as typed, untrimmed, once they hold something other than blanks.
    settings.ExtractFileTypeList = patterns ? state.FileTypes : std::string();
    settings.Password.clear();
}

}  // namespace brx
