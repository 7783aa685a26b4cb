// Bytes placed flush against an inaccessible page, so a read one byte past their end faults.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

// Copies the given bytes into an anonymous mapping so that they end exactly where a PROT_NONE page
// begins. The object owns the mapping and unmaps it when destroyed, so data() is valid just as
// long as the object lives.
class GuardedBytes {
  public:
    explicit GuardedBytes(const std::vector<unsigned char>& bytes) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        // Rounds up and adds one: with 4096-byte pages 5000 bytes give 3. Empty input gives 1, and
        // data_ is then the guard itself.
        const size_t pages = (bytes.size() + page - 1) / page + 1;
        length_ = (pages + 1) * page;
        void* map =
            mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base_ = static_cast<unsigned char*>(map);
        unsigned char* guard = base_ + pages * page;
        mprotect(guard, page, PROT_NONE);
        data_ = guard - bytes.size();
        if (!bytes.empty()) std::memcpy(data_, bytes.data(), bytes.size());
        size_ = bytes.size();
    }
    ~GuardedBytes() { munmap(base_, length_); }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    const unsigned char* data() const { return data_; }
    size_t size() const { return size_; }

  private:
    unsigned char* base_;
    unsigned char* data_;
    size_t length_, size_;
};
