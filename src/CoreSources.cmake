# The Qt-free core's sources, relative to src/. The main build and the fuzz build both take
# them from here, so a file added to the core is fuzzed with it.
set(CARTOLUX_CORE_SOURCES
    common/CacheDatabase.cpp
    common/ConfigDirectory.cpp
    common/DataText.cpp
    common/ErrorText.cpp
    common/FileExists.cpp
    common/FileIdentity.cpp
    common/FileKey.cpp
    common/FileStatus.cpp
    common/FolderOpenError.cpp
    common/ProfileFile.cpp
    common/ReadSchedule.cpp
    common/ReplacementTarget.cpp
    common/RomPatterns.cpp
    common/Settings.cpp
    common/TemporaryFile.cpp
    common/TextHelpers.cpp
    common/WholeFile.cpp
    shell/MainLayout.cpp
    shell/StartFolder.cpp
    shell/Subfolders.cpp
    header/AnsiCodePage.cpp
    header/ByteSource.cpp
    header/CartHeader.cpp
    header/FieldDecoders.cpp
    header/LicenseeTable.cpp
    header/PositionalRead.cpp
    header/RomFile.cpp
    header/WritableRomFile.cpp
    archive/ArchiveEntrySource.cpp
    archive/ArchiveEntryStream.cpp
    archive/ArchiveExtraction.cpp
    archive/ArchiveHandle.cpp
    archive/ArchiveHeaderCache.cpp
    archive/ArchiveListing.cpp
    archive/CachedBlobs.cpp
    archive/CachedEntrySource.cpp
    browser/RomFileList.cpp
    browser/RomItem.cpp
    browser/RomItemReading.cpp
    browser/RomItemSource.cpp
    browser/RomListRow.cpp
    browser/StatusTexts.cpp
    dialogs/ArchivedRomRefusal.cpp
    dialogs/ChecksumFixer.cpp
    dialogs/CopierHeaderCleaner.cpp
    dialogs/FileChange.cpp
    dialogs/HeaderWriter.cpp
    dialogs/LicenseeChoiceList.cpp
    dialogs/PropertiesFacts.cpp
    dialogs/RomInfoFields.cpp
    launch/ExecuterCommand.cpp
    launch/ExecuterDirectory.cpp
    launch/ExecuterProgram.cpp
    launch/RunRom.cpp
    launch/ShellWords.cpp
    launch/StartExecuter.cpp
    listing/FolderTreePath.cpp
    listing/ListingData.cpp
    listing/ListingFile.cpp
    listing/ListingWriter.cpp
    verify/ArchivedDumpCheck.cpp
    verify/ChunkSource.cpp
    verify/CopierHeaderTools.cpp
    verify/DatIndex.cpp
    verify/DatSetting.cpp
    verify/DetailTexts.cpp
    verify/DumpCheck.cpp
    verify/DumpDigest.cpp
    verify/HeaderDetails.cpp
    verify/InternalChecksum.cpp
    verify/KatakanaTitle.cpp
    verify/ScoredHeader.cpp
    verify/SecondOpinion.cpp
    verify/VerifyCache.cpp
    verify/VerifyFiles.cpp
    verify/VerifyTexts.cpp
    verify/WritePlaceCheck.cpp
)

# The Debian libraries the core links: zlib (CRC32), libcrypto (MD5, SHA-1), pugixml (DAT
# files), SQLite (the verification cache) and libarchive (zip and 7z). The fuzz build links the
# same ones.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CARTOLUX_CORE_LIBRARIES REQUIRED IMPORTED_TARGET zlib libcrypto pugixml sqlite3
                  libarchive)
find_package(Threads REQUIRED)
