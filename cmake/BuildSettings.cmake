# Build settings that packagers and tests may change. Each one is set here
# and nowhere else; the code sees them through generated/BuildSettings.h.
set(FEEDLARK_DEFAULT_FEED_URL "https://www.msnbc.com/feeds/latest"
    CACHE STRING "Feed of the default news source, used until the user picks another")
set(FEEDLARK_DEFAULT_SOURCE_DOMAIN "msnbc.com"
    CACHE STRING "Domain name shown for a news source without a stored name in the source list")

set(FEEDLARK_MAKER_URL "https://www.quorvane.com/"
    CACHE STRING "The maker's web site, opened from the menu and the about window")

# The update check. The program asks <update URL>ver.dat for the published
# version and takes only packages signed by the publisher: a certificate whose
# common name is the publisher name and that chains to the trusted certificate.
set(FEEDLARK_UPDATE_URL "https://updates.quorvane.com/Feedlark/"
    CACHE STRING "The update folder: it holds ver.dat and one <version>.dat package per version")
set(FEEDLARK_PUBLISHER_CERT "${PROJECT_SOURCE_DIR}/assets/publisher-ca.pem"
    CACHE FILEPATH "PEM certificate that the publisher's signing certificate must chain to; built into the program")
set(FEEDLARK_PUBLISHER_NAME "Quorvane"
    CACHE STRING "Common name in the subject of the publisher's signing certificate")

if(NOT FEEDLARK_UPDATE_URL MATCHES "^https?://[^\"\\\\]+/Feedlark/$")
    message(FATAL_ERROR "FEEDLARK_UPDATE_URL must be an http or https URL ending in /Feedlark/")
endif()
if(FEEDLARK_PUBLISHER_NAME STREQUAL "" OR FEEDLARK_PUBLISHER_NAME MATCHES "[\"\\\\]")
    message(FATAL_ERROR "FEEDLARK_PUBLISHER_NAME must be a name without quotes or backslashes")
endif()
file(READ "${FEEDLARK_PUBLISHER_CERT}" FEEDLARK_PUBLISHER_CERT_PEM)
if(NOT FEEDLARK_PUBLISHER_CERT_PEM MATCHES "-----BEGIN CERTIFICATE-----" OR
   FEEDLARK_PUBLISHER_CERT_PEM MATCHES "\\)pem\"")
    message(FATAL_ERROR "FEEDLARK_PUBLISHER_CERT must name a PEM certificate file")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${FEEDLARK_PUBLISHER_CERT}")

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/BuildSettings.h @ONLY)
