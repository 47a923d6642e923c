#pragma once

// The file names of a split set. Two namings are in use: NAME.001, NAME.002, ... (what the
// writer makes; every volume numbered, the last one too) and NAME.z01, NAME.z02, ..., NAME.zip
// (other tools: the last volume keeps the archive's own name). The end record, and so the
// directory, is always on the last volume; that is the file the reader opens first.

#include <string>

namespace brx {

enum class TVolumeNaming { Numbered, ZipStyle };

// name with the extension of its last component replaced (or added); a dot in a folder does
// not count.
std::string WithVolumeExtension(const std::string& name, const std::string& extension);

// Volume number (1-based) of a numbered set: the extension becomes ".NNN".
std::string NumberedVolumeName(const std::string& name, int number);

// Volume number of a set of the other naming whose last volume is lastVolume (number volumes).
std::string ZipStyleVolumeName(const std::string& lastVolume, int number, int volumes);

// The naming a set uses, told by the name of its last volume.
TVolumeNaming VolumeNamingOf(const std::string& lastVolume);

// The file to open for the archive the user named: the name itself for an ordinary archive,
// otherwise the last volume of its split set. A volume (NAME.005, NAME.z01) leads to its set's
// last volume; a base name with no file of its own (NAME.zip, NAME) to the highest NAME.NNN.
// Throws EMissingVolume, naming the file, when the set's last volume is known to be missing.
std::string LastVolumeOfSet(const std::string& name);

}  // namespace brx
