/*
 * Resolves asset paths against one root folder and reads, writes and lists the files there.
 * CheckAssetPath first cleans the text of a path, then Inside or Within compares the resolved
 * location with the root, and only then are contents touched through C file calls. The root is
 * shared by the whole process and starts as the build's own folder, so UseAssetRoot or
 * SetAssetRoot has to run before the first access that needs another one.
 */
#include "engine/scene/AssetFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string& Root() {
    static std::string root = ENGINE_ASSETS_DIR;
    return root;
}

// Expects the result of CheckAssetPath: joining an absolute path would discard the root
// altogether.
fs::path FullPath(const std::string& checked) { return fs::path(Root()) / checked; }

// True when `full`, every symbolic link on its way followed, lies inside the assets folder: a link
// in the folder that leads out of it does not take a read or a write with it. What cannot be
// resolved is left for the open itself to report.
bool Inside(const fs::path& full) {
    std::error_code error;
    const fs::path root = fs::weakly_canonical(Root(), error);
    if (error) return true;
    // The weak form accepts a path whose last parts do not exist yet, as when WriteAssetText makes
    // a new file.
    const fs::path resolved = fs::weakly_canonical(full, error);
    if (error) return true;
    // Compares whole path components. With root /game/assets, the path /game/assets2/x differs at
    // the last root component and is refused, though a plain string prefix would match.
    return std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end()).first == root.end();
}

// The file at `checked`; throws LoadError when it lies outside the assets folder.
fs::path Within(const std::string& checked) {
    const fs::path full = FullPath(checked);
    if (!Inside(full))
        throw LoadError(checked + ": a symbolic link leads out of the assets folder; it is not followed");
    return full;
}

} // namespace

// Refers to the live string, so a later SetAssetRoot changes what a caller holding the reference
// sees.
const std::string& AssetRoot() { return Root(); }
void SetAssetRoot(std::string folder) { Root() = std::move(folder); }

namespace {

bool HoldsBuildList(const fs::path& folder) {
    std::error_code error;
    return fs::is_regular_file(folder / "build.json", error);
}

} // namespace

// Tries the flag, the environment, the folders around the executable, then the build's folder. A
// folder named explicitly must hold build.json; otherwise this throws and does not fall through to
// the next choice.
std::string LocateAssetRoot(const std::string& flag, const char* environment, const std::string& executable) {
    const auto chosen = [](const std::string& folder, const char* how) {
        if (!HoldsBuildList(folder))
            throw LoadError(std::string(how) + " names '" + folder + "', which holds no assets (no build.json)");
        return folder;
    };
    if (!flag.empty()) return chosen(flag, "--assets");
    // A variable that is set but empty counts as unset.
    if (environment && *environment) return chosen(environment, "BR_ASSETS");
    if (!executable.empty()) {
        fs::path at = fs::path(executable).parent_path();
        // Looks beside the executable and up to three levels higher: for /opt/game/bin/app it
        // tries /opt/game/bin/assets, /opt/game/assets, /opt/assets and /assets.
        for (int up = 0; up <= 3 && !at.empty(); ++up, at = at.parent_path()) {
            if (HoldsBuildList(at / "assets")) return (at / "assets").string();
            // The parent of the filesystem root is the root itself, so without this the same
            // folder would be tried again.
            if (at == at.parent_path()) break;
        }
    }
    if (HoldsBuildList(ENGINE_ASSETS_DIR)) return ENGINE_ASSETS_DIR;
    throw LoadError("No assets folder found: give --assets or set BR_ASSETS to the folder holding build.json");
}

void UseAssetRoot(const std::string& flag) {
    std::error_code error;
    // This link exists on Linux; where it cannot be read, the executable is passed as empty and
    // the search around it is skipped.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    SetAssetRoot(LocateAssetRoot(flag, std::getenv("BR_ASSETS"), error ? std::string() : self.string()));
}

// Rebuilds the path from its segments, dropping empty ones and single dots: "levels//./one.json"
// becomes "levels/one.json".
std::string CheckAssetPath(std::string_view path) {
    const std::string shown(path);
    if (path.empty()) throw LoadError("Asset path is empty");
    if (path.front() == '/' || (path.size() > 1 && path[1] == ':'))
        throw LoadError("Asset path '" + shown + "' is absolute; paths are relative to the assets folder");
    if (path.find('\\') != std::string_view::npos)
        throw LoadError("Asset path '" + shown + "' contains a backslash; use '/' between folders");
    std::string out;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (segment.empty() || segment == ".") continue;
        // Refused even where the result would stay inside, as in "a/../b".
        if (segment == "..") throw LoadError("Asset path '" + shown + "' leaves the assets folder with '..'");
        if (!out.empty()) out += '/';
        out += segment;
    }
    if (out.empty()) throw LoadError("Asset path '" + shown + "' names no file");
    return out;
}

// A missing file gives false, but a malformed path still throws LoadError from CheckAssetPath.
bool AssetExists(std::string_view path) {
    std::error_code error;
    const fs::path full = FullPath(CheckAssetPath(path));
    return fs::is_regular_file(full, error) && Inside(full);
}

namespace {

// The whole file in one read: a level file is read at every load, so no character-by-character copy.
// C's files rather than streams: the web build then carries no C++ locale.
template <class Buffer>
Buffer ReadWhole(std::string_view path) {
    const std::string checked = CheckAssetPath(path);
    const fs::path full = Within(checked);
    const auto unreadable = [&] { return LoadError(checked + ": cannot read the file (missing or not readable)"); };
    std::error_code error;
    // Tested separately because opening a directory for reading can succeed on some systems.
    if (!fs::is_regular_file(full, error)) throw unreadable();
    std::FILE* file = std::fopen(full.c_str(), "rb");
    if (!file) throw unreadable();
    // Stays -1 if the seek fails, and ftell also reports failure as -1, so one test below covers
    // both.
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    Buffer out;
    bool read = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (read) {
        out.resize(static_cast<std::size_t>(size));
        // An empty file skips fread, as an empty buffer may have no data pointer. Fewer bytes than
        // measured count as a failure.
        read = size == 0 || std::fread(out.data(), 1, out.size(), file) == out.size();
    }
    // Closed before the throw, since nothing else releases the handle.
    std::fclose(file);
    if (!read) throw unreadable();
    return out;
}

} // namespace

std::vector<std::uint8_t> ReadAssetBytes(std::string_view path) { return ReadWhole<std::vector<std::uint8_t>>(path); }

std::string ReadAssetText(std::string_view path) { return ReadWhole<std::string>(path); }

void WriteAssetText(std::string_view path, std::string_view text) {
    const std::string checked = CheckAssetPath(path);
    const fs::path full = Within(checked);
    std::error_code error;
    // The error is ignored on purpose: if the folder could not be made, the open below fails and
    // reports it.
    fs::create_directories(full.parent_path(), error);
    std::FILE* out = std::fopen(full.c_str(), "wb");
    if (!out) throw LoadError(checked + ": cannot write the file");
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fclose stands first so that it runs even after a short write. It also flushes buffered data,
    // so its failure means the text may not have reached the file.
    if (std::fclose(out) != 0 || !written) throw LoadError(checked + ": cannot write the file");
}

// A missing folder gives an empty list. An empty path or "." throws, so the root itself cannot be
// listed.
std::vector<std::string> ListAssetFolder(std::string_view folder) {
    const std::string checked = CheckAssetPath(folder);
    const fs::path base = FullPath(checked);
    std::vector<std::string> out;
    std::error_code error;
    if (!fs::is_directory(base, error)) return out;
    for (fs::recursive_directory_iterator it(base, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error) && Inside(it->path()))
            out.push_back(checked + "/" + fs::relative(it->path(), base, error).generic_string());
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// The folder is cut first, so a dot in its name does not count, and only the last extension goes:
// "a.b/one.v2.json" gives "one.v2".
std::string AssetName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string_view::npos) path = path.substr(slash + 1);
    const std::size_t dot = path.rfind('.');
    return std::string(dot == std::string_view::npos ? path : path.substr(0, dot));
}

} // namespace engine
