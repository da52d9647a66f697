#include "ZipPackage.h"

#include <zip.h>

namespace harvix::filters {

ZipPart::~ZipPart() {
    zip_fclose(File);
}

long ZipPart::Read(char* Buffer, std::size_t Size) {
    if (Owner.Spent)
        return -1;
    const zip_int64_t Got = zip_fread(File, Buffer, Size);
    if (Got < 0)
        return -1;
    if (!Owner.Charge(static_cast<std::uint64_t>(Got)))
        return -1;
    return static_cast<long>(Got);
}

std::unique_ptr<ZipPackage> ZipPackage::OpenFile(const std::string& Path, std::uint64_t Budget) {
    int Error = 0;
    zip* Archive = zip_open(Path.c_str(), ZIP_RDONLY, &Error);
    if (Archive == nullptr)
        return nullptr;
    return std::unique_ptr<ZipPackage>(new ZipPackage(Archive, Budget));
}

std::unique_ptr<ZipPackage> ZipPackage::OpenMemory(const void* Data, std::size_t Size,
                                                   std::uint64_t Budget) {
    zip_error_t Error;
    zip_error_init(&Error);
    zip_source_t* Source = zip_source_buffer_create(Data, Size, 0, &Error);
    if (Source == nullptr) {
        zip_error_fini(&Error);
        return nullptr;
    }
    zip* Archive = zip_open_from_source(Source, ZIP_RDONLY, &Error);
    zip_error_fini(&Error);
    if (Archive == nullptr) {
        zip_source_free(Source);
        return nullptr;
    }
    return std::unique_ptr<ZipPackage>(new ZipPackage(Archive, Budget));
}

ZipPackage::~ZipPackage() {
    zip_discard(Archive);
}

bool ZipPackage::Charge(std::uint64_t Bytes) {
    if (Bytes > Budget) {
        Budget = 0;
        Spent = true;
        return false;
    }
    Budget -= Bytes;
    return true;
}

bool ZipPackage::Contains(const std::string& Name) const {
    return zip_name_locate(Archive, Name.c_str(), ZIP_FL_NOCASE) >= 0;
}

std::unique_ptr<ZipPart> ZipPackage::Open(const std::string& Name) {
    const zip_int64_t Index = zip_name_locate(Archive, Name.c_str(), ZIP_FL_NOCASE);
    if (Index < 0)
        return nullptr;
    zip_stat_t Stat;
    zip_stat_init(&Stat);
    if (zip_stat_index(Archive, static_cast<zip_uint64_t>(Index), 0, &Stat) == 0 &&
        (Stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && Stat.encryption_method != ZIP_EM_NONE) {
        Encrypted = true;
        return nullptr;
    }
    zip_file* File = zip_fopen_index(Archive, static_cast<zip_uint64_t>(Index), 0);
    if (File == nullptr)
        return nullptr;
    return std::make_unique<ZipPart>(*this, File);
}

} // namespace harvix::filters
