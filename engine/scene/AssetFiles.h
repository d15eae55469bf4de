#pragma once
// The one way authored files are read: paths relative to the assets root, '/'-separated. Authored
// paths are data, so an absolute path or a ".." segment is refused rather than read outside the root,
// and so is a path that a symbolic link inside the folder leads out of it.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Bad or missing authored data: the message names the file, the place in it and what was expected.
// BrokenFile names the file that could not be read or holds the fault, once a load of that file has
// failed: for a scene whose template's picture is missing, the picture. Empty while the fault lies in
// the document being read, before its own load has ended.
class LoadError : public std::runtime_error {
public:
    explicit LoadError(const std::string& message, std::string brokenFile = {})
        : std::runtime_error(message), brokenFile_(std::move(brokenFile)) {}
    const std::string& BrokenFile() const { return brokenFile_; }

private:
    std::string brokenFile_;
};

// The folder asset paths are relative to: the repository's assets/ folder unless set.
const std::string& AssetRoot();
void SetAssetRoot(std::string folder);

// The assets folder an executable runs with, the first of: `flag` (a command-line choice), the
// environment variable BR_ASSETS, an "assets" folder beside the executable or in a parent folder up
// to three levels (an installed or a built tree), the repository's folder the build was made from.
// A folder counts when it holds the build list (build.json). A flag or variable naming a folder
// without one throws LoadError, as does finding none at all; `executable` may be empty.
std::string LocateAssetRoot(const std::string& flag, const char* environment, const std::string& executable);
// LocateAssetRoot with this process's BR_ASSETS and executable path, then made the asset root.
void UseAssetRoot(const std::string& flag);

// The canonical form of an authored path (no "." segments or doubled slashes). Throws LoadError for
// an empty or absolute path, a backslash or a ".." segment.
std::string CheckAssetPath(std::string_view path);
bool AssetExists(std::string_view path);
// The whole file; throws LoadError naming the path when it cannot be read.
std::string ReadAssetText(std::string_view path);
std::vector<std::uint8_t> ReadAssetBytes(std::string_view path);
// Writes the file, making its folders; throws LoadError when that fails.
void WriteAssetText(std::string_view path, std::string_view text);
// The asset paths of the files in a folder and its subfolders, sorted; none for a missing folder.
std::vector<std::string> ListAssetFolder(std::string_view folder);

// The name of an asset path: what stands between the last '/' and the last '.'.
std::string AssetName(std::string_view path);

} // namespace engine
