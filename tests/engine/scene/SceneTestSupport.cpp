/*
 * Defines what the scene tests share: the field bindings of their sample types and the TempAssets
 * fixture. The bindings tie the names used in files to members, which is how the serializer
 * reaches them. The fixture points the global asset root at a fresh folder for the length of one
 * test, registers the sample types, then restores the root and deletes the folder.
 */
#include "scene/SceneTestSupport.h"

#include <atomic>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace scene_tests {

void Settings::Bind(TypeBuilder<Settings>& type) {
    type.Field("delay", &Settings::delay).Field("flavor", &Settings::flavor).Field("next", &Settings::next);
}

void Everything::Bind(TypeBuilder<Everything>& type) {
    // Flavor values appear in files under these names. Settings has a Flavor field too but does
    // not register the names itself.
    RegisterEnum<Flavor>({{"Plain", Flavor::Plain}, {"Sweet", Flavor::Sweet}, {"Sour", Flavor::Sour}});
    // A member that is not listed here is neither saved nor loaded. The order is that of the
    // declarations in Fill, which makes gaps easier to spot.
    type.Field("flag", &Everything::flag)
        .Field("count", &Everything::count)
        .Field("big", &Everything::big)
        .Field("speed", &Everything::speed)
        .Field("precise", &Everything::precise)
        .Field("label", &Everything::label)
        .Field("flavor", &Everything::flavor)
        .Field("v2", &Everything::v2)
        .Field("v3", &Everything::v3)
        .Field("v4", &Everything::v4)
        .Field("i2", &Everything::i2)
        .Field("i3", &Everything::i3)
        .Field("turn", &Everything::turn)
        .Field("tint", &Everything::tint)
        .Field("area", &Everything::area)
        .Field("mask", &Everything::mask)
        .Field("curve", &Everything::curve)
        .Field("numbers", &Everything::numbers)
        .Field("triple", &Everything::triple)
        .Field("pair", &Everything::pair)
        .Field("entries", &Everything::entries)
        .Field("single", &Everything::single)
        .Field("object", &Everything::object)
        .Field("other", &Everything::other)
        .Field("settings", &Everything::settings)
        .Field("anchor", &Everything::anchor)
        .Field("onDone", &Everything::onDone)
        .Field("colors", &Everything::colors)
        .Field("indices", &Everything::indices)
        .AfterLoad(&Everything::CheckLoaded)
        .Method("Hit", &Everything::Hit)
        .Method("Add", &Everything::Add)
        .Method("Name", &Everything::Name);
}

TempAssets::TempAssets() {
    // Tells apart fixtures within one process, while the process id tells apart test programs
    // running at the same time. The test name only helps a reader find the folder.
    static std::atomic<int> counter{0};
    // Null when no test is running, so the fixture must be created as part of a test.
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::temp_directory_path() /
              ("scene-tests-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + info->name());
    std::filesystem::create_directories(folder_);
    // Must be read before the new root is set, or the destructor would restore the temporary
    // folder.
    previous_ = AssetRoot();
    SetAssetRoot(folder_.string());
    RegisterType<Everything>();
    RegisterType<Settings>();
    RegisterType<OtherSettings>();
}

TempAssets::~TempAssets() {
    SetAssetRoot(previous_);
    // With an error_code, remove_all reports failure instead of throwing, and an exception leaving
    // a destructor would end the program. The result is ignored: a leftover folder does not fail
    // the test.
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
}

} // namespace scene_tests
