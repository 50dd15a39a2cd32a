/*
 * Reads the channel rows once, when the first getInstance runs the constructor, and answers each
 * lookup by a walk over them. The public getters return copies, so their results stay valid after
 * destroyInstance. An id without a row gives empty text or a default Channel, so callers have no
 * null to check for.
 */
#include "core/tables/ChannelMgr.h"

#include "core/data/Csv.h"
#include "core/data/EncryptUtil.h"
#include "core/data/TableRows.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"

ChannelMgr* ChannelMgr::getInstance() {
    return eng::Singleton<ChannelMgr>::get([] { return new ChannelMgr(); });
}

void ChannelMgr::destroyInstance() { delete eng::Singleton<ChannelMgr>::take(); }

ChannelMgr::ChannelMgr() {
    using table_rows::column;
    static const table_rows::Columns<Channel> kColumns = {
        column("ID", &Channel::ID),
        column("Name", &Channel::Name),
        column("AdParameter", &Channel::AdParameter),
        column("KTControlKey", &Channel::KTControlKey),
    };
    Csv table = EncryptUtil::loadCsv("channel.csv", true, false);
    // A broken table must not stop the app at start-up: keep the rows read so far.
    channels_ = table_rows::readTable(table, "channel.csv", kColumns, table_rows::ShortRows::EndTable);
}

// Null when no row has the id; of two rows with the same id the upper one wins. The pointer leads
// into channels_, which is why this stays private and the getters copy from it.
const ChannelMgr::Channel* ChannelMgr::find(int id) const {
    for (const auto& channel : channels_) {
        if (channel.ID == id) return &channel;
    }
    return nullptr;
}

std::string ChannelMgr::getName(int id) const {
    const Channel* channel = find(id);
    return channel ? channel->Name : std::string();
}

std::string ChannelMgr::getCurChannelName() const { return getName(kCurrentChannelId); }

std::string ChannelMgr::getAdParameter(int id) const {
    const Channel* channel = find(id);
    return channel ? channel->AdParameter : std::string();
}

ChannelMgr::Channel ChannelMgr::getChannel() const {
    const Channel* channel = find(kCurrentChannelId);
    return channel ? *channel : Channel();
}
