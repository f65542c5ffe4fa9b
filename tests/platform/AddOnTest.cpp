/*
 * Loads a shared library at run time, looks up a function in it, calls it and unloads it, then
 * hands the loader things it must refuse. The id returned by the load is what lookup and unload
 * take, and both must reject it once the image is unloaded. Ids are zero or above, failures below
 * zero.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/files/AddOn.h"
#include "platform/files/Entry.h"
#include "support/TempFolder.h"

namespace {

std::string binFolder()
{
    // Uses EXPECT because gtest's ASSERT macros need a function returning void.
    platform::Entry app, parent;
    EXPECT_EQ(platform::Entry::AppFile(app), platform::kOk);
    EXPECT_EQ(app.GetParent(parent), platform::kOk);
    return parent.Path();
}

}  // namespace

TEST(AddOn, LoadsFindsCallsAndUnloads)
{
    const std::string path = binFolder() + "/test_addon.so";
    const platform::image_id image = platform::load_add_on(path.c_str());
    ASSERT_GE(image, 0);
    void* symbol = nullptr;
    ASSERT_EQ(platform::get_image_symbol(image, "zw_test_add", &symbol), platform::kOk);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(reinterpret_cast<long (*)(long, long)>(symbol)(200, 250), 450);
    EXPECT_LT(platform::get_image_symbol(image, "no_such_function", &symbol), 0);
    EXPECT_EQ(platform::unload_add_on(image), platform::kOk);
    EXPECT_LT(platform::unload_add_on(image), 0);
    EXPECT_LT(platform::get_image_symbol(image, "zw_test_add", &symbol), 0);
}

TEST(AddOn, RefusesWhatIsNotALoadableImage)
{
    TempFolder folder{"zw_addon"};
    const std::string text = folder.write("not_an_addon.txt", {'h', 'e', 'l', 'l', 'o', '\n'});
    const std::string empty = folder.write("empty_addon", {});
    // The bare "test_addon.so" is refused although the file of that name in the program's folder
    // loads by its full path.
    for (const std::string& path : {text, empty, binFolder() + "/missing.so", std::string("test_addon.so")})
        EXPECT_LT(platform::load_add_on(path.c_str()), 0) << path;
    EXPECT_LT(platform::load_add_on(nullptr), 0);
}
