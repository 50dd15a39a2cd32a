# Development build settings: the data-file cipher pair and the service ids handed to the
# Android side. These values are for the sample assets and the tests only. A release build
# passes its own with -DBLENVIK_SETTINGS=/path/to/release.cmake; nothing in the code holds or
# logs them.
set(BLENVIK_DATA_KEY "dev0key0blenvik!")   # 16 printable ASCII bytes
set(BLENVIK_DATA_IV  "dev0iv00blenvik!")   # 16 printable ASCII bytes
