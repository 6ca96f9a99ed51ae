# Makes the Windows installer from the build's install rules: installs the
# build into a staging folder, lists what is there in the installer's
# description and builds it with wixl.
#
#   cmake -DBUILD_DIR=... -DSTAGE=... -DTEMPLATE=...wxs.in -DOUTPUT=...msi
#         -DMSI_VERSION=1.0.0 -DMSI_ICON=...ico -DWIXL=wixl -P MakeMsi.cmake
#
# A component's GUID is derived from the upgrade code and the file's name, so
# that the same file keeps the same component from version to version, as
# Windows Installer's rules for an upgrade ask.

cmake_policy(SET CMP0057 NEW)
set(MSI_UPGRADE_CODE 4C7D2A1E-6B3F-4E58-9A0D-2F1C8B5E7A93)

# wixl finds the files by paths relative to where it runs: the installed
# files under files/, the icon beside them.
file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${STAGE}/files --strip
                OUTPUT_QUIET
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "could not install the build into ${STAGE}")
endif()

file(COPY_FILE ${MSI_ICON} ${STAGE}/change-resolution.ico)
set(MSI_ICON change-resolution.ico)
file(GLOB_RECURSE files RELATIVE ${STAGE}/files ${STAGE}/files/*)
list(SORT files)
set(MSI_FILE_COMPONENTS "")
set(MSI_COMPONENT_REFS "")
set(number 0)
foreach(file ${files})
  if(file MATCHES "/")
    message(FATAL_ERROR "the installer lays the files out side by side, but ${file} is in a folder")
  endif()
  math(EXPR number "${number} + 1")
  string(UUID guid NAMESPACE ${MSI_UPGRADE_CODE} NAME "file:${file}" TYPE SHA1 UPPER)
  string(APPEND MSI_FILE_COMPONENTS
         "          <Component Id=\"file${number}\" Guid=\"${guid}\" Win64=\"yes\">\n"
         "            <File Id=\"file${number}\" Name=\"${file}\" Source=\"files/${file}\" KeyPath=\"yes\"/>\n"
         "          </Component>\n")
  string(APPEND MSI_COMPONENT_REFS "      <ComponentRef Id=\"file${number}\"/>\n")
endforeach()
if(NOT "change-resolution.exe" IN_LIST files OR NOT "changeres.exe" IN_LIST files)
  message(FATAL_ERROR "the install rules install no change-resolution.exe and changeres.exe side by side")
endif()
string(UUID MSI_SHORTCUT_GUID NAMESPACE ${MSI_UPGRADE_CODE} NAME "start menu shortcut" TYPE SHA1 UPPER)

set(wxs ${STAGE}/change-resolution.wxs)
configure_file(${TEMPLATE} ${wxs} @ONLY)
execute_process(COMMAND ${WIXL} --arch x64 --output ${OUTPUT} ${wxs} WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "wixl could not make ${OUTPUT} from ${wxs}")
endif()
