// The resource registry: keys by number and by name, replacement, lookups by kind.
#include <gtest/gtest.h>

#include "platform/api.h"
#include "platform/resources.h"

namespace {

class ResourceRegistry : public ::testing::Test {
  protected:
    void TearDown() override { ClearResources(); }
};

TEST_F(ResourceRegistry, KeysFromNumbersAndNames) {
    struct Case {
        LPCSTR arg;
        int number;
        const char* name;
    };
    const Case cases[] = {
        {MAKEINTRESOURCEA(103), 103, ""},
        {"STAR6_BMP", 0, "STAR6_BMP"},
        {nullptr, 0, ""},
    };
    for (const Case& c : cases) {
        ResourceKey key = ResourceKey::From(c.arg);
        EXPECT_EQ(key.number, c.number);
        EXPECT_EQ(key.name, c.name);
    }
}

TEST_F(ResourceRegistry, NamesMatchWithoutCaseAndHashNumbersMatchNumbers) {
    DialogTemplateData d;
    d.caption = "CONSTANTS";
    RegisterDialogResource(ResourceKey::Number(104), d);
    MenuData m;
    m.items.push_back(MenuItemData::Item("E&xit", 755));
    RegisterMenuResource(ResourceKey::Named("MainMenu"), m);

    ASSERT_NE(FindDialogResource(ResourceKey::Named("#104")), nullptr);
    EXPECT_EQ(FindDialogResource(ResourceKey::Named("#104"))->caption, "CONSTANTS");
    ASSERT_NE(FindMenuResource(ResourceKey::Named("MAINMENU")), nullptr);
    EXPECT_EQ(FindMenuResource(ResourceKey::Named("mainmenu"))->items[0].command, 755u);
    EXPECT_EQ(FindDialogResource(ResourceKey::Number(103)), nullptr);
    EXPECT_EQ(FindMenuResource(ResourceKey{}), nullptr);
}

TEST_F(ResourceRegistry, PicturesAreKeptApartByKindAndReplaced) {
    static const unsigned char first[] = {1, 2, 3};
    static const unsigned char second[] = {4, 5};
    RegisterPictureResource(ResourceKey::Number(197), {PictureKind::Icon, first, sizeof first});
    EXPECT_EQ(FindPictureResource(ResourceKey::Number(197), PictureKind::Bitmap), nullptr);
    RegisterPictureResource(ResourceKey::Number(197), {PictureKind::Icon, second, sizeof second});
    const PictureData* p = FindPictureResource(ResourceKey::Number(197), PictureKind::Icon);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->bytes, second);
    EXPECT_EQ(p->size, 2u);
}

} // namespace
