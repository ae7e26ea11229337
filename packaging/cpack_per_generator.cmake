# Read by CPack once per generator: the .deb installs under /usr, the archive is relocatable
# (its top folder is a prefix of its own: bin/, share/).
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
else()
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
endif()
