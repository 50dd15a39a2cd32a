#include "core/tables/ChannelMgr.h"

#include <cstdlib>

#include "core/data/Csv.h"
#include "core/data/EncryptUtil.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"

ChannelMgr* ChannelMgr::getInstance() {
    return eng::Singleton<ChannelMgr>::get([] { return new ChannelMgr(); });
}

void ChannelMgr::destroyInstance() { delete eng::Singleton<ChannelMgr>::take(); }

ChannelMgr::ChannelMgr() {
    Csv table = EncryptUtil::loadCsv("channel.csv", true, false);
    for (unsigned i = 1; i < table.rows.size(); ++i) {
        try {
            Row& row = table[i];
            Channel channel;
            channel.ID = std::atoi(row["ID"].c_str());
            channel.Name = row["Name"];
            channel.AdParameter = row["AdParameter"];
            channel.KTControlKey = row["KTControlKey"];
            channels_.push_back(channel);
        } catch (const char* message) {
            // A broken table must not stop the app at start-up: keep the rows read so far.
            eng::log("channel.csv: row %u: %s; the table ends before it", i, message);
            break;
        }
    }
}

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
