# Build settings that packagers and tests may change. Each one is set here
# and nowhere else; the code sees them through generated/BuildSettings.h.
set(FEEDLARK_DEFAULT_FEED_URL "https://www.msnbc.com/feeds/latest"
    CACHE STRING "Feed of the default news source, used until the user picks another")
set(FEEDLARK_DEFAULT_SOURCE_DOMAIN "msnbc.com"
    CACHE STRING "Domain name shown for a news source without a stored name in the source list")

set(FEEDLARK_MAKER_URL "https://www.quorvane.com/"
    CACHE STRING "The maker's web site, opened from the menu and the about window")

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/BuildSettings.h @ONLY)
