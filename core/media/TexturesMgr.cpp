/*
 * Loads a queue of images one at a time, each request chained to the last by the cache's callback.
 * load matches the ids with the table rows read in the constructor and calls startAsync, which
 * requests the front image. asyncOver takes that image off the queue and either calls startAsync
 * for the next or restores the pixel format and posts the notification. Meanwhile step requests
 * the front image again when it takes too long. The front must stay the image under way until its
 * callback, since asyncOver, step and the destructor identify it by that place.
 */
#include "core/media/TexturesMgr.h"

#include "core/data/EncryptUtil.h"
#include "core/data/TableRows.h"
#include "core/ui/EventNames.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/NotificationCenter.h"

using PixelFormat = eng::Texture2D::PixelFormat;

TexturesMgr* TexturesMgr::getInstance() {
    return eng::Singleton<TexturesMgr>::get([] { return new TexturesMgr(); });
}

void TexturesMgr::destroyInstance() { delete eng::Singleton<TexturesMgr>::take(); }

TexturesMgr::TexturesMgr() {
    using table_rows::column;
    static const table_rows::Columns<TextureDef> kColumns = {
        column("ID", &TextureDef::ID), column("Type", &TextureDef::Type), column("Format", &TextureDef::Format)};
    Csv csv = EncryptUtil::loadCsv("textures.csv", true, false);
    defs_ = table_rows::readTable(csv, "textures.csv", kColumns);
}

TexturesMgr::~TexturesMgr() {
    // The image under way must not call back into a freed manager.
    if (isLoading_ && !queue_.empty()) eng::TextureCache::getInstance()->unbindImageAsync(queue_.front().ID + ".png");
}

TexturesMgr::TextureDef TexturesMgr::getDef(std::string id) const {
    for (const auto& def : defs_) {
        if (def.ID == id) return def;
    }
    // The empty ID is how load recognises an image without a row.
    return {};
}

bool TexturesMgr::isContainTexture(std::string id) const {
    for (const auto& def : queue_) {
        if (def.ID == id) return true;
    }
    return false;
}

void TexturesMgr::load(std::vector<std::string> ids) {
    savedPixelFormat_ = eng::Texture2D::getDefaultAlphaPixelFormat();
    queue_.clear();
    for (const auto& id : ids) {
        TextureDef def = getDef(id);
        if (def.ID.empty()) {
            // Still the image asked for (not ".png"), in 32 bits.
            eng::log("TexturesMgr: \"%s\" has no row in textures.csv; loading it as RGBA8888", id.c_str());
            def.ID = id;
        }
        queue_.push_back(def);
    }
    if (queue_.empty()) {
        // Nothing to wait for: the list is in at once.
        eng::log("TexturesMgr: load() of an empty list");
        isLoading_ = false;
        // Posted from within load, so a listener must be registered before load is called.
        eng::NotificationCenter::getInstance()->postNotification(kNotificationResAsyncOver);
        return;
    }
    startAsync();
}

void TexturesMgr::startAsync() {
    if (queue_.empty()) return;
    const TextureDef& def = queue_.front();
    isLoading_ = true;
    elapsed_ = 0.0f;
    // This is one default for the whole engine, not a setting of the request; it stays in force
    // until the next startAsync or the end of the list.
    eng::Texture2D::setDefaultAlphaPixelFormat(def.Format == "RGBA4444" ? PixelFormat::RGBA4444
                                                                         : PixelFormat::RGBA8888);
    eng::TextureCache::getInstance()->addImageAsync(def.ID + ".png", [this](eng::Texture2D*) { asyncOver(); });
    eng::log("------  startAsync %s ------ ", def.ID.c_str());
}

void TexturesMgr::asyncOver() {
    isLoading_ = false;
    if (queue_.empty()) return;
    // A copy, because pop_front destroys the element.
    const TextureDef def = queue_.front();
    if (def.Type == "plist") eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(def.ID + ".plist");
    queue_.pop_front();
    if (!queue_.empty()) {
        startAsync();
        return;
    }
    // Restored before the notification, so textures that a listener creates get the earlier format
    // again.
    eng::Texture2D::setDefaultAlphaPixelFormat(savedPixelFormat_);
    eng::log("------ all async finish ------");
    eng::NotificationCenter::getInstance()->postNotification(kNotificationResAsyncOver);
}

void TexturesMgr::step(float dt) {
    if (!isLoading_) return;
    elapsed_ += dt;
    if (elapsed_ > kHangSeconds && !queue_.empty()) {
        // The alert does not stop the load: it is started again behind it.
        eng::MessageBox("loading error", queue_.front().ID.c_str());
        // Detaches the old request first. Otherwise its late callback and that of the new request
        // could both run asyncOver, and the second would take an image off the queue that is not
        // in yet.
        eng::TextureCache::getInstance()->unbindAllImageAsync();
        // Also sets elapsed_ back to 0, so an image that goes on hanging brings the alert once per
        // period and not on every frame.
        startAsync();
    }
}
