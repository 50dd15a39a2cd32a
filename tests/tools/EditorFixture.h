// The level editor opened through its scene over a chart of the test's own (level 7 unless a
// test picks another), with the picker's entries chosen, the editor's widgets found by name
// and tapped as a developer would.
#pragma once

#include <string>
#include <vector>

#include "core/data/FormatString.h"
#include "core/ui/GameHelper.h"
#include "engine/nodes/Menu.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "tests/tools/MapLayerFixture.h"
#include "tools/GameWorld.h"

namespace testing_support {

class EditorFixture : public MapLayerFixture {
protected:
    // The editor scene running, its picker on screen; `rows` is level 7's chart (and of any
    // level the test writes with writeLevelChart).
    GameWorld* openEditor(const std::vector<std::string>& rows = {"1,190,2"}) {
        writeChart(rows);
        runScene(GameWorld::createScene());
        editor = layerOf<GameWorld>(runningScene());
        EXPECT_NE(editor, nullptr);
        return editor;
    }

    // The picker's entry with `tag` (0 "HelpMap", N "LevelN").
    eng::Node* pickerEntry(int tag) const {
        eng::Node* picker = editor ? editor->getChildByTag(GameWorld::kPickerTag) : nullptr;
        if (!picker) return nullptr;
        for (eng::Node* child : picker->getChildren()) {
            if (auto* menu = dynamic_cast<eng::Menu*>(child)) return menu->getChildByTag(tag);
        }
        return nullptr;
    }

    void choose(int tag) {
        eng::Node* entry = pickerEntry(tag);
        ASSERT_NE(entry, nullptr) << "picker entry " << tag;
        tap(entry);
        step();
    }

    eng::Node* widget(const std::string& name) const {
        return editor ? GameHelper::getChild(editor, name) : nullptr;
    }

    // The segment label reading `text` ("201 - 400").
    eng::ui::Text* segmentLabel(const std::string& text) const {
        if (!editor || !editor->getSegmentListView()) return nullptr;
        for (eng::ui::Widget* item : editor->getSegmentListView()->getItems()) {
            for (const char* tier : {"t_tier_0", "t_tier_1", "t_tier_2"}) {
                auto* label = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(item, tier));
                if (label && label->isVisible() && label->getString() == text) return label;
            }
        }
        return nullptr;
    }

    // The edit list's entry reading `text` ("保存", "加载").
    eng::ui::Text* listEntry(const std::string& text) const {
        if (!editor || !editor->getButtonListView()) return nullptr;
        for (eng::ui::Widget* item : editor->getButtonListView()->getItems()) {
            for (const char* tier : {"t_tier_0", "t_tier_1", "t_tier_2"}) {
                auto* entry = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(item, tier));
                if (entry && entry->getString() == text) return entry;
            }
        }
        return nullptr;
    }

    // The confirmation's answer ("保存" or "取消"), when one shows.
    eng::MenuItemFont* answer(const std::string& text) const {
        if (!editor) return nullptr;
        for (eng::Node* overlay : editor->getChildren()) {
            if (overlay->getTag() != GameWorld::kOverlayTag) continue;
            for (eng::Node* child : overlay->getChildren()) {
                if (!dynamic_cast<eng::Menu*>(child)) continue;
                for (eng::Node* item : child->getChildren()) {
                    auto* font = dynamic_cast<eng::MenuItemFont*>(item);
                    if (font && font->getString() == text) return font;
                }
            }
        }
        return nullptr;
    }

    int overlays() const {
        int count = 0;
        for (eng::Node* child : editor->getChildren()) count += child->getTag() == GameWorld::kOverlayTag;
        return count;
    }

    void releaseKeys(const std::vector<eng::EventKeyboard::KeyCode>& keys) {
        for (auto code : keys) key(code);
    }

    GameWorld* editor = nullptr;  // non-owning: the running scene's layer
};

}  // namespace testing_support
