# What a vendor chooses when building: scripts/build -DLUMO_EXPIRY_DATE=01/31/2030
set(LUMO_VENDOR_DOMAIN "velmor.example"
    CACHE STRING "The vendor's domain, as it appears in the Mozilla plug-in identifiers")
set(LUMO_DOWNLOAD_HOST "download.@LUMO_VENDOR_DOMAIN@"
    CACHE STRING "The host that serves the manifest and the installers over HTTPS")
set(LUMO_REDIRECT_HOST "www.@LUMO_VENDOR_DOMAIN@"
    CACHE STRING "The host of the page to which a user is sent for an update")
set(LUMO_BROWSER_VENDOR_KEY "mozilla.org"
    CACHE STRING "The key under HKLM\\SOFTWARE that holds the Mozilla suite's key")
set(expiry_date_help "The day on which this build expires, as month/day/year")
set(LUMO_EXPIRY_DATE "09/09/2026" CACHE STRING "${expiry_date_help}")

# A date that is refused is not kept: the build folder goes back to the last one that was taken.
if(NOT LUMO_EXPIRY_DATE MATCHES "^(0?[1-9]|1[0-2])/(0?[1-9]|[12][0-9]|3[01])/2[0-9][0-9][0-9]$")
  set(refused "${LUMO_EXPIRY_DATE}")
  if(DEFINED CACHE{LUMO_EXPIRY_DATE_TAKEN})
    set(LUMO_EXPIRY_DATE "${LUMO_EXPIRY_DATE_TAKEN}" CACHE STRING "${expiry_date_help}" FORCE)
  else()
    unset(LUMO_EXPIRY_DATE CACHE)
  endif()
  message(FATAL_ERROR "LUMO_EXPIRY_DATE is \"${refused}\", which is not month/day/year. Give a date "
                      "such as: scripts/build -DLUMO_EXPIRY_DATE=12/31/2030")
endif()
set(LUMO_EXPIRY_DATE_TAKEN "${LUMO_EXPIRY_DATE}" CACHE INTERNAL "The last expiry date that was taken")

# The hosts follow the domain unless they are given in full.
string(CONFIGURE "${LUMO_DOWNLOAD_HOST}" LUMO_DOWNLOAD_HOST @ONLY)
string(CONFIGURE "${LUMO_REDIRECT_HOST}" LUMO_REDIRECT_HOST @ONLY)

configure_file(common/build_settings.h.in generated/common/build_settings.h @ONLY)
