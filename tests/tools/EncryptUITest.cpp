// The file-cipher screen and the routine it shares with the build's cipher tool: the window
// and controls, each button through a tap, and the cases of the conversion as a table (the
// padding, whole blocks, a plain file deciphered, missing and empty paths, ".." and links).
#include "tools/EncryptUI.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/data/EncryptUtil.h"
#include "engine/base/Log.h"
#include "engine/input/GLView.h"
#include "engine/nodes/Layer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"
#include "tools/FileCipher.h"

namespace {

class EncryptUITest : public testing_support::Harness {
protected:
    // The button image is copied from the source tree into the test's files, so the screen can
    // load it; the window test checks that the log has no complaint about it.
    void SetUp() override {
        Harness::SetUp();
        writeFixture("white_block_round.png",
                     readFile(std::string(BLENVIK_SOURCE_DIR) + "/tests/tools/fixtures/white_block_round.png"));
    }

    EncryptUI* open() {
        runScene(EncryptUI::createScene());
        EncryptUI* screen = runningLayer<EncryptUI>();
        EXPECT_NE(screen, nullptr);
        return screen;
    }

    // Types the path and taps the button, as a developer does.
    void convert(EncryptUI* screen, const std::string& path, bool encipher) {
        // The path must be in the box before the tap, because the tap starts the conversion at
        // once.
        screen->getPathBox()->setText(path);
        tap(encipher ? screen->getEncipherButton() : screen->getDecipherButton());
    }

    // symlink_status() looks at the link itself, so a link counts as existing even when its target
    // is gone. An empty path counts as not existing.
    bool exists(const std::string& path) { return std::filesystem::exists(std::filesystem::symlink_status(path)); }

    eng::LogCapture log;
};

// The view is handed to the director before the screen opens, so that the frame size the screen
// asks for can be read back from both the view and the director.
TEST_F(EncryptUITest, TheWindowAndItsControls) {
    eng::GLView* view = eng::GLView::create("blenvik");
    eng::Director::getInstance()->setOpenGLView(view);
    EncryptUI* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(EncryptUI::getFrameSize(), eng::Size(600, 300));
    EXPECT_EQ(view->getFrameSize(), eng::Size(600, 300));
    EXPECT_EQ(eng::Director::getInstance()->getFrameSize(), eng::Size(600, 300));

    bool grey = false;
    // One matching child is enough: an opaque layer in the expected grey, wherever it stands among
    // the children.
    for (eng::Node* child : screen->getChildren()) {
        auto* layer = dynamic_cast<eng::LayerColor*>(child);
        grey = grey || (layer && layer->getColor() == eng::Color3B(166, 166, 166) && layer->getOpacity() == 255);
    }
    EXPECT_TRUE(grey);
    eng::ui::EditBox* box = screen->getPathBox();
    EXPECT_EQ(box->getContentSize(), eng::Size(600, 60));
    EXPECT_EQ(box->getPosition(), eng::Vec2(300, 240));
    EXPECT_EQ(box->getPlaceHolder(), "目标路径");
    EXPECT_EQ(box->getLocalZOrder(), 2);
    EXPECT_EQ(box->getFontColor(), eng::Color4B(166, 166, 166, 255));
    EXPECT_EQ(box->getPlaceholderFontColor(), eng::Color4B(166, 166, 166, 255));
    // Both buttons share size, font and colour, so the table holds just what differs: the title
    // and the centre.
    struct Expected {
        eng::ui::Button* button;
        const char* title;
        eng::Vec2 centre;
    } buttons[] = {{screen->getEncipherButton(), "加密", {150, 48}}, {screen->getDecipherButton(), "解密", {450, 48}}};
    for (const Expected& b : buttons) {
        EXPECT_EQ(b.button->getTitleText(), b.title);
        EXPECT_EQ(b.button->getPosition(), b.centre);
        EXPECT_EQ(b.button->getContentSize(), eng::Size(160, 50));
        EXPECT_TRUE(b.button->isScale9Enabled());
        EXPECT_EQ(b.button->getTitleFontSize(), 20);
        EXPECT_EQ(b.button->getTitleColor(), eng::Color3B(255, 0, 0));
    }
    EXPECT_FALSE(log.contains("white_block_round")) << "the image is found";
}

// Enciphering fills the text with zero bytes up to the next multiple of 16, and the screen's
// deciphering keeps them. So 5 bytes come back as 16, 16 stay 16, and 17 come back as 32.
TEST_F(EncryptUITest, EncipherThenDecipherKeepsTheZeroPadding) {
    EncryptUI* screen = open();
    struct Case {
        const char* what;
        std::string text;
        size_t deciphered;  // bytes after the round trip
    } cases[] = {
        {"5 bytes gain 11 zero bytes", "hello", 16},
        {"16 bytes gain no padding", "0123456789abcdef", 16},
        {"17 bytes fill two blocks", "0123456789abcdefg", 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written afresh for each case, since the conversions replace the file in place and the
        // previous case left its padded text there.
        const std::string path = writeWritable("data.csv", c.text);
        convert(screen, path, true);
        const std::string enciphered = readFile(path);
        EXPECT_NE(enciphered, c.text);
        // Deciphered directly, without the screen, so the padded size is proven before the second
        // tap rewrites the file.
        eng::Data plain = EncryptUtil::decipher(enciphered);
        ASSERT_FALSE(plain.isNull());
        EXPECT_EQ(plain.getSize(), c.deciphered);
        convert(screen, path, false);
        // The expected content is the original text followed by zero bytes, compared byte for
        // byte; a check that stopped at the first zero would miss the padding.
        std::string expected = c.text;
        expected.resize(c.deciphered, '\0');
        EXPECT_EQ(readFile(path), expected);
    }
}

// Each refusal must log its own reason and leave the file system alone. The plain file fails
// because commas and line breaks are not Base64; the partial one decodes properly, but to 4 bytes,
// which is no whole block.
TEST_F(EncryptUITest, RefusedConversionsLeaveEverythingAsItWas) {
    EncryptUI* screen = open();
    const std::string plain = writeWritable("plain.csv", "a,b\r\n1,2\r\n");
    const std::string partial = writeWritable("partial.dt", "QUJDRA==");  // Base64 of 4 bytes
    struct Case {
        const char* what;
        std::string path;
        bool encipher;
        const char* logged;
    } cases[] = {
        {"a plain file deciphered", plain, false, "stays as it was"},
        {"Base64 that is not whole blocks", partial, false, "whole 16-byte blocks"},
        {"a missing path", writableDir() + "none.csv", true, "nothing made"},
        {"a missing path deciphered", writableDir() + "none.csv", false, "nothing made"},
        {"an empty path", "", true, "no path"},
        {"a folder", writableDir(), true, "not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so a message left by an earlier one cannot satisfy the check
        // below.
        log.clear();
        const bool existed = exists(c.path);
        // Only a real file has content to compare; the folder and the missing or empty paths keep
        // an empty string here.
        const std::string before = existed && !c.path.empty() && c.path != writableDir() ? readFile(c.path) : "";
        convert(screen, c.path, c.encipher);
        EXPECT_TRUE(log.contains(c.logged));
        // A path that existed must still exist, and one that did not must not have been created.
        EXPECT_EQ(exists(c.path), existed && !c.path.empty());
        if (existed && c.path != writableDir()) {
            EXPECT_EQ(readFile(c.path), before);
        }
    }
    // This path was tried in both directions, and neither may leave a file behind.
    EXPECT_FALSE(exists(writableDir() + "none.csv"));
}

// Both paths name tables/real.csv indirectly. The file in "other" is there so that the folder
// exists and "other/.." can be resolved.
TEST_F(EncryptUITest, APathThroughDotDotOrALinkConvertsTheOneFileItResolvesTo) {
    EncryptUI* screen = open();
    const std::string target = writeWritable("tables/real.csv", "hello");
    writeWritable("other/keep.txt", "x");
    const std::string link = writableDir() + "link.csv";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

    convert(screen, writableDir() + "other/../tables/real.csv", true);
    const std::string once = readFile(target);
    EXPECT_EQ(StringUtil::dataToString(EncryptUtil::decipher(once)), "hello");

    // Deciphering through the link must change the target's content. Writing a new file over the
    // link would leave the target enciphered and fail the checks below.
    convert(screen, link, false);
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link stays a link";
    std::string expected = "hello";
    expected.resize(16, '\0');
    EXPECT_EQ(readFile(target), expected);
    EXPECT_FALSE(exists(writableDir() + "tables/other")) << "nothing beside";
}

// The same enciphered text is deciphered twice: Strip gives back the 5 bytes of "hello", Keep
// gives the full block of 16. A refused conversion returns false and fills in the reason.
TEST_F(EncryptUITest, TheBuildToolsRoutineStripsThePadding) {
    std::string enciphered, plain, why;
    ASSERT_TRUE(file_cipher::convert(file_cipher::Direction::Encipher, "hello", file_cipher::Padding::Strip, enciphered, why));
    ASSERT_TRUE(file_cipher::convert(file_cipher::Direction::Decipher, enciphered, file_cipher::Padding::Strip, plain, why));
    EXPECT_EQ(plain, "hello");
    ASSERT_TRUE(file_cipher::convert(file_cipher::Direction::Decipher, enciphered, file_cipher::Padding::Keep, plain, why));
    EXPECT_EQ(plain.size(), 16u);
    // The space and the exclamation mark lie outside the Base64 alphabet, so this fails at
    // decoding, before block size or padding matter.
    EXPECT_FALSE(file_cipher::convert(file_cipher::Direction::Decipher, "not base64!", file_cipher::Padding::Strip, plain, why));
    EXPECT_FALSE(why.empty());
}

}  // namespace
