// A 64 KiB file system mounted on a test's folder for as long as the object lives, so that a
// write there runs out of room. Mounting takes root; why() says why there is none otherwise.
#pragma once

#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <utility>

class SmallDisk {
  public:
    explicit SmallDisk(std::string dir) : dir_(std::move(dir)) {
        if (geteuid() != 0)
            why_ = "mounting a small file system takes root";
        else if (mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
            why_ = "no tmpfs can be mounted here";
    }
    ~SmallDisk() {
        if (why_.empty()) umount2(dir_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    // Empty once the file system is mounted.
    const std::string& why() const { return why_; }

  private:
    std::string dir_;
    std::string why_;
};
