#include "PersonalPagesBox.h"

#include "engine/Label.h"

using engine::Key;

namespace {

struct SettingsBox : PersonalPagesBox {
    // The settings page with the focus on its tile; down gives the left list the keys.
    void showSettings() {
        showPage(SHE_ZHI_ID);
        press(Key::Down);
    }
    // The value texts the option panel shows, top to bottom.
    std::vector<std::string> values() const {
        std::vector<std::string> texts;
        for (const auto& label : settings.m_Right.m_pValues) texts.push_back(label->string());
        return texts;
    }
    std::string stored(const char* key) const { return userDefault.getString(key); }
    bool panelShown() const {
        return settings.m_Right.m_pLayer && settings.m_Right.m_pLayer->isShownOnScreen();
    }
    bool aboutShown() const { return settings.m_pExplain->isShownOnScreen(); }
};

TEST(SettingsPage, TheFirstShowWritesTheDefaultsAndShowsEveryFirstValue) {
    SettingsBox b;
    EXPECT_FALSE(b.userDefault.getBool("isSettingUp"));
    b.showPage(SHE_ZHI_ID);
    EXPECT_TRUE(b.userDefault.getBool("isSettingUp"));
    EXPECT_EQ(b.stored("Upcontent1"), "[1,1,1,1]");
    EXPECT_EQ(b.stored("Upcontent2"), "[1,1,1]");
    EXPECT_EQ(b.values(), (std::vector<std::string>{"全屏", "硬解优先", "标清", "跳过"}));
    for (const char* text : {"视频设置", "内容设置", "关于我们", "视频比例", "解码", "清晰度", "片头片尾"})
        EXPECT_TRUE(b.showsText(text)) << text;
    EXPECT_FALSE(b.settings.m_pBtnBG->isVisible()) << "no highlight until the list has the keys";
    EXPECT_FALSE(b.aboutShown());

    b.press(Key::Down);
    EXPECT_EQ(b.focusedFrame(), FRAME_SHE_ZHI_ID);
    EXPECT_TRUE(b.homeScene.ScriptKeyPad);
    EXPECT_TRUE(b.settings.m_pBtnBG->isVisible());
    EXPECT_EQ(b.settings.keyPadProID, 0);
}

TEST(SettingsPage, RightCyclesTheHighlightedOptionAndEveryKeyStoresThePanel) {
    SettingsBox b;
    b.showSettings();
    b.press(Key::Right);
    EXPECT_EQ(b.settings.keyPadProID, 1);
    EXPECT_TRUE(b.settings.m_Right.m_pRowBG->isVisible());
    EXPECT_FALSE(b.settings.m_pBtnBG->isVisible());

    // 视频比例 through its four values and round to the first again.
    const char* aspects[] = {"1:1", "16:9", "4:3", "全屏"};
    const char* stored[] = {"[2,1,1,1]", "[3,1,1,1]", "[4,1,1,1]", "[1,1,1,1]"};
    for (int i = 0; i < 4; ++i) {
        b.press(Key::Right);
        EXPECT_EQ(b.values()[0], aspects[i]);
        EXPECT_EQ(b.stored("Upcontent1"), stored[i]);
    }
    // 片头片尾: 不跳过, then 跳过 again; the highlight stops on the last option.
    b.pressAll({Key::Down, Key::Down, Key::Down, Key::Down});
    EXPECT_EQ(b.settings.m_Right.nRecordLocation, 4);
    b.press(Key::Right);
    EXPECT_EQ(b.values()[3], "不跳过");
    EXPECT_EQ(b.stored("Upcontent1"), "[1,1,1,2]");
    b.press(Key::Right);
    EXPECT_EQ(b.values()[3], "跳过");
    EXPECT_EQ(b.stored("Upcontent1"), "[1,1,1,1]");
    // The highlight moves 140 points a row.
    const float last = b.settings.m_Right.m_pRowBG->position().y;
    b.press(Key::Up);
    EXPECT_FLOAT_EQ(b.settings.m_Right.m_pRowBG->position().y - last, SettingUpRight::kRowStep);

    // Left hands the keys back to the list; the value stays.
    b.pressAll({Key::Up, Key::Right, Key::Left});
    EXPECT_EQ(b.settings.keyPadProID, 0);
    EXPECT_TRUE(b.settings.m_pBtnBG->isVisible());
    EXPECT_FALSE(b.settings.m_Right.m_pRowBG->isVisible());
    EXPECT_EQ(b.values()[1], "软解优先");
    EXPECT_EQ(b.stored("Upcontent1"), "[1,2,1,1]");
}

TEST(SettingsPage, ThePanelsKeepTheirOwnChoices) {
    SettingsBox b;
    b.showSettings();
    b.pressAll({Key::Right, Key::Right, Key::Right, Key::Left}); // 视频设置 视频比例: 16:9
    EXPECT_EQ(b.stored("Upcontent1"), "[3,1,1,1]");
    b.press(Key::Down); // 内容设置
    EXPECT_EQ(b.settings.m_Right.Key, 2);
    EXPECT_EQ(b.values(), (std::vector<std::string>{"全屏", "硬解优先", "自动切换"}));
    b.pressAll({Key::Right, Key::Down, Key::Down, Key::Right});
    EXPECT_EQ(b.values()[2], "手动切换");
    EXPECT_EQ(b.stored("Upcontent2"), "[1,1,2]");
    EXPECT_EQ(b.stored("Upcontent1"), "[3,1,1,1]");
    b.pressAll({Key::Left, Key::Up}); // 视频设置 again
    EXPECT_EQ(b.values(), (std::vector<std::string>{"16:9", "硬解优先", "标清", "跳过"}));
}

TEST(SettingsPage, UpOnTheFirstOptionOrOnTheFirstItemGoesBackToTheSettingsTile) {
    for (bool fromPanel : {false, true}) {
        SettingsBox b;
        b.showSettings();
        if (fromPanel) b.pressAll({Key::Right, Key::Right});
        const std::string before = b.stored("Upcontent1");
        b.press(Key::Up);
        EXPECT_EQ(b.focusedFrame(), FRAME_TITLE_ID) << fromPanel;
        EXPECT_EQ(b.focusedControl(FRAME_TITLE_ID), SHE_ZHI_ID);
        EXPECT_FALSE(b.homeScene.ScriptKeyPad);
        EXPECT_FALSE(b.settings.m_pBtnBG->isVisible());
        EXPECT_FALSE(b.settings.m_Right.m_pRowBG->isVisible());
        EXPECT_EQ(b.stored("Upcontent1"), before);
        // Back on the page, the list has the keys again, whoever had them before.
        b.press(Key::Down);
        EXPECT_EQ(b.settings.keyPadProID, 0);
        b.press(Key::Down);
        EXPECT_EQ(b.settings.BtnLocation, 2) << fromPanel;
    }
}

TEST(SettingsPage, AboutUsShowsThePictureInsteadOfAPanel) {
    SettingsBox b;
    b.showSettings();
    b.pressAll({Key::Down, Key::Down});
    EXPECT_EQ(b.settings.BtnLocation, 3);
    EXPECT_TRUE(b.aboutShown());
    EXPECT_FALSE(b.panelShown());
    b.pressAll({Key::Down, Key::Right});
    EXPECT_EQ(b.settings.BtnLocation, 3);
    EXPECT_EQ(b.settings.keyPadProID, 0);
    EXPECT_TRUE(b.aboutShown());
    // The highlight moves 87.5 points an item.
    EXPECT_FLOAT_EQ(b.settings.m_pBtnBG->position().y, 0.645f * 1080 - 2 * SettingUpLeft::kItemStep);
    b.press(Key::Up);
    EXPECT_FALSE(b.aboutShown());
    EXPECT_TRUE(b.panelShown());
    EXPECT_EQ(b.settings.m_Right.Key, 2);
}

TEST(SettingsPage, LeavingAndComingBackShowsTheStoredValuesFromTheFirstItem) {
    SettingsBox b;
    b.showSettings();
    b.pressAll({Key::Down, Key::Right, Key::Right, Key::Down, Key::Right}); // 内容设置: 1:1, 软解优先
    b.pressAll({Key::Up, Key::Up, Key::Up}); // out through the panel, onto the 设置 tile
    ASSERT_EQ(b.focusedFrame(), FRAME_TITLE_ID);
    b.press(Key::Left); // 综艺, a page this home scene does not have: the settings stay
    b.pressAll({Key::Left, Key::Left, Key::Left, Key::Left, Key::Left}); // 个人
    ASSERT_EQ(b.homeScene.clientName, "GeRen");
    EXPECT_FALSE(b.showsText("视频设置"));
    for (int i = 0; i < 6; ++i) b.press(Key::Right);
    ASSERT_EQ(b.homeScene.clientName, "SheZhi");
    EXPECT_EQ(b.settings.BtnLocation, 1);
    EXPECT_EQ(b.values(), (std::vector<std::string>{"全屏", "硬解优先", "标清", "跳过"}));
    b.pressAll({Key::Down, Key::Down});
    EXPECT_EQ(b.values(), (std::vector<std::string>{"1:1", "软解优先", "自动切换"}));
}

TEST(SettingsPage, AStoredListThatIsNotAWholePanelShowsThatPanelsDefaults) {
    for (const char* bad : {"[2,2]", "[2,2,1,1,", "[2,3,1,1]", "{}", "[\"2\",\"2\",\"2\",\"2\"]"}) {
        SettingsBox b;
        b.userDefault.setBool("isSettingUp", true);
        b.userDefault.setString("Upcontent1", bad);
        b.userDefault.setString("Upcontent2", "[2,2,2]");
        b.showSettings();
        EXPECT_EQ(b.values(), (std::vector<std::string>{"全屏", "硬解优先", "标清", "跳过"})) << bad;
        EXPECT_EQ(b.stored("Upcontent1"), bad) << "showing writes nothing";
        b.press(Key::Down);
        EXPECT_EQ(b.values(), (std::vector<std::string>{"1:1", "软解优先", "手动切换"})) << bad;
    }
}

TEST(SettingsPage, EventsWithoutAFrameOrAControlAreLogged) {
    SettingsBox b;
    b.sheZhi.OnCommand(1, -1, -1);
    b.sheZhi.OnCommand(5, FRAME_SHE_ZHI_ID, -1);
    b.sheZhi.OnCommand(6, -1, 1);
    b.sheZhi.OnCommand(2, FRAME_SHE_ZHI_ID, 1);
    EXPECT_EQ(b.log(), (std::vector<std::string>{"========== VlcPlugin:getDeviceImei() ==========",
                                                 "==========mac:aa:bb:cc:dd:ee:ff", "HomeScene_SheZhi:OnArrow error!!!",
                                                 "HomeScene_SheZhi:OnEnter error!!!", "HomeScene_SheZhi:OnBack error!!!"}));
}

} // namespace
