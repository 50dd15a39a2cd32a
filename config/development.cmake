# Development build settings: the data-file cipher pair and the service ids handed to the
# Android side. These values are for the sample assets and the tests only. A release build
# passes its own with -DBLENVIK_SETTINGS=/path/to/release.cmake; nothing in the code holds or
# logs them.
set(BLENVIK_DATA_KEY "dev0key0blenvik!")   # 16 printable ASCII bytes
set(BLENVIK_DATA_IV  "dev0iv00blenvik!")   # 16 printable ASCII bytes

# Service ids and keys of the configuration dictionary the Android side reads at start-up.
# Placeholders of the right form only: they reach no real account.
set(BLENVIK_ADGDT_APP_ID           "1000000001")
set(BLENVIK_ADGDT_BANNER_ID        "1000000000000000002")
set(BLENVIK_ADGDT_INTERSTITIAL_ID  "1000000000000000003")
set(BLENVIK_ADMOB_BANNER_ID        "ca-app-pub-0000000000000000/0000000001")
set(BLENVIK_ADMOB_INTERSTITIAL_ID  "ca-app-pub-0000000000000000/0000000002")
set(BLENVIK_ADMOB_VIDEO_ID         "ca-app-pub-0000000000000000/0000000003")
set(BLENVIK_CHARTBOOST_ID          "000000000000000000000c01")
set(BLENVIK_CHARTBOOST_SIGNATURE   "00000000000000000000000000000000000000c2")
set(BLENVIK_BAIDU_APP_ID           "0000ba01")
set(BLENVIK_QIHU_BANNER_ID         "dev0banner")
set(BLENVIK_QIHU_INTERSTITIAL_ID   "dev0inters")
set(BLENVIK_KTPLAY_KEY             "DEVKEY0")
set(BLENVIK_KTPLAY_SECRET          "00000000000000000000000000000000000000d1")
set(BLENVIK_WECHAT_APP_ID          "wx00000000000000e1")
set(BLENVIK_WECHAT_API_KEY         "000000000000000000000000000000e2")
set(BLENVIK_UMENG_APP_KEY          "0000000000000000000000f1")
set(BLENVIK_CHANNEL_NAME           "development")
set(BLENVIK_VUNGLE_APP_ID          "0000000000000000000000f2")
set(BLENVIK_UNITY_APP_ID           "1000004")

# The claim code that follows the built-in red-packet promotion text (10 lower-case letters
# and digits).
set(BLENVIK_REDPACK_CLAIM_CODE     "dev0claim0")

# The results screen's pages and its promotion line: the maker's developer page in the app
# store (a Chinese store's page for Chinese devices), the community page for other languages,
# and the one-line promotion of the maker's other product, in Chinese and English.
set(BLENVIK_DEVELOPER_PAGE_URL     "https://play.example.com/store/apps/developer?id=dev0")
set(BLENVIK_DEVELOPER_PAGE_URL_CN  "https://market.example.cn/developer/dev0")
set(BLENVIK_COMMUNITY_PAGE_URL     "https://play.example.com/store/apps/developer?id=dev0")
# The app's store page for a share, by package name (%s), in a Chinese market and elsewhere.
set(BLENVIK_STORE_PAGE_URL         "https://play.example.com/store/apps/details?id=%s")
set(BLENVIK_STORE_PAGE_URL_CN      "https://market.example.cn/apps/%s")
set(BLENVIK_PROMOTION_LINE_EN      "Try our other rhythm game, free on the store!")
set(BLENVIK_PROMOTION_LINE_CN      "试试我们的另一款节奏游戏，免费下载！")

# The social screens' contacts and pages: the messaging app's official account that the follow
# dialogs copy for the player to search, the QQ group number, the maker's Facebook, Twitter and
# Weibo pages, and the hosts of the share invitation's store links (host names only: the links'
# paths and queries are the game's own).
set(BLENVIK_WECHAT_ACCOUNT_NAME    "blenvik_dev")
set(BLENVIK_QQ_GROUP_NUMBER        "100000001")
set(BLENVIK_FACEBOOK_PAGE_URL      "https://social.example.com/blenvik.dev")
set(BLENVIK_TWITTER_PAGE_URL       "https://micro.example.com/blenvik_dev")
set(BLENVIK_WEIBO_PAGE_URL         "https://weibo.example.cn/blenvikdev")
set(BLENVIK_SHARE_HOST             "play.example.com")
set(BLENVIK_SHARE_HOST_CN          "market.example.cn")

# The marketing popup's update: the hosts an update APK may be downloaded from (a list of bare
# host names; the address must be https on one of them), and the maker's website, whose paths
# "/games" and "/en" the about screen adds.
set(BLENVIK_UPDATE_HOSTS           "dl.example.com;dl.example.cn")
set(BLENVIK_WEBSITE_URL            "https://www.example.com")

# The web address the developer test scene's two share tests pass.
set(BLENVIK_TEST_SHARE_URL         "https://play.example.com/store/apps/developer?id=dev0")
# The leaderboard's placeholder nickname, shown with a level id on filler rows (one line, no
# quote or backslash).
set(BLENVIK_LEADERBOARD_NICKNAME   "Runner")
