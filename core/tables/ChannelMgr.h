// The distribution channels of "channel.csv": per channel its name, an ad parameter and the
// name of the online parameter that carries the game's remote switches. The build belongs to
// channel 7. Singleton, created on first use; the game never frees it.
#pragma once

#include <string>
#include <vector>

class ChannelMgr {
public:
    struct Channel {
        int ID = 0;
        std::string Name;
        std::string AdParameter;
        std::string KTControlKey;
    };

    // The build's own channel.
    static constexpr int kCurrentChannelId = 7;

    static ChannelMgr* getInstance();
    // Frees the instance; the next getInstance makes a fresh one (tests; the game never does).
    static void destroyInstance();

    std::string getName(int id) const;
    std::string getCurChannelName() const;
    std::string getAdParameter(int id) const;
    // The row of channel 7, or a row with id 0 and empty texts when the table has none.
    Channel getChannel() const;
    bool isVideoChannel() const { return true; }

private:
    ChannelMgr();
    const Channel* find(int id) const;

    std::vector<Channel> channels_;  // in file order
};
