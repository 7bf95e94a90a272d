/*
 * Answers file calls from memory on top of a target Env, which is never asked to write, rename or
 * remove anything. entries_ maps a normalised path to contents; an entry with null contents hides
 * a file removed here, and a path with no entry is seen as the target has it. openFile hands out
 * OverlayFile handles, which read the disk until the first write copies the file into contents
 * shared by its handles. mutex_ guards the entries, their bytes and the stamps, and find, add and
 * nextStamp rely on the caller holding it.
 */
#include "platform/overlay_env.h"
#include "platform/ascii_text.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "platform/path_text.h"

namespace platform {

// A handle of the overlay: reads the file on disk until the file has contents of its
// own here, and gives it those at its first write.
class OverlayFile final : public File {
 public:
  OverlayFile(OverlayEnv& env, std::string key, std::filesystem::path path,
              std::unique_ptr<File> onDisk, std::shared_ptr<OverlayEnv::Contents> contents,
              bool writable)
      : env_(env),
        key_(std::move(key)),
        path_(std::move(path)),
        onDisk_(std::move(onDisk)),
        contents_(std::move(contents)),
        writable_(writable) {}

  IoStatus readAt(std::uint64_t offset, std::span<char> out, std::size_t& got) override {
    // Asked on every read, so a handle opened before another one's first write sees that write
    // too. keptContents takes the same mutex, so this comes before the lock below.
    const std::shared_ptr<OverlayEnv::Contents> contents = current();
    if (!contents) return onDisk_->readAt(offset, out, got);
    std::lock_guard lock(env_.mutex_);
    const std::uint64_t size = contents->bytes.size();
    // With 10 bytes kept, asking for 4 at offset 8 gets 2, and at offset 12 gets 0; both are
    // successes. Testing the offset first keeps size - offset from wrapping.
    got = offset >= size
              ? 0
              : static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), size - offset));
    if (got > 0) std::memcpy(out.data(), contents->bytes.data() + offset, got);
    return IoStatus::success();
  }

  IoStatus writeAt(std::uint64_t offset, std::span<const char> data) override {
    IoStatus status;
    const std::shared_ptr<OverlayEnv::Contents> contents = forWriting(status);
    if (!contents) return status;
    std::lock_guard lock(env_.mutex_);
    std::vector<char>& bytes = contents->bytes;
    // A gap is filled with zeros: 5 bytes at offset 20 of a 10-byte file make it 25 long, with
    // bytes 10 to 19 zero. The resize may move the buffer, which is why readers copy under the
    // same lock.
    if (bytes.size() < offset + data.size()) bytes.resize(offset + data.size(), '\0');
    if (!data.empty()) std::memcpy(bytes.data() + offset, data.data(), data.size());
    contents->modifiedNs = env_.nextStamp();
    return IoStatus::success();
  }

  IoStatus truncate(std::uint64_t bytes) override {
    IoStatus status;
    const std::shared_ptr<OverlayEnv::Contents> contents = forWriting(status);
    if (!contents) return status;
    std::lock_guard lock(env_.mutex_);
    // Only ever shrinks, since a bare resize would also grow the file. The stamp is renewed even
    // when no byte was cut.
    if (contents->bytes.size() > bytes) contents->bytes.resize(bytes);
    contents->modifiedNs = env_.nextStamp();
    return IoStatus::success();
  }

  IoStatus size(std::uint64_t& bytes) override {
    const std::shared_ptr<OverlayEnv::Contents> contents = current();
    if (!contents) return onDisk_->size(bytes);
    std::lock_guard lock(env_.mutex_);
    bytes = contents->bytes.size();
    return IoStatus::success();
  }

  IoStatus sync() override { return IoStatus::success(); }

  IoStatus lockForAppend(std::unique_ptr<HeldLock>& lock) override {
    // Held on the file on disk as well, so that appends of other workstations wait as
    // they would for the real run.
    if (onDisk_) return onDisk_->lockForAppend(lock);
    lock = std::make_unique<HeldLock>();
    return IoStatus::success();
  }

 private:
  // Null means the handle still reads the disk. Once contents are found the handle holds on to
  // them, so it keeps working on the same bytes after the file is renamed or removed here.
  std::shared_ptr<OverlayEnv::Contents> current() {
    if (!contents_) contents_ = env_.keptContents(key_);
    return contents_;
  }

  // Returns null with the reason in status, or the contents to change with status left a success.
  std::shared_ptr<OverlayEnv::Contents> forWriting(IoStatus& status) {
    if (!writable_) {
      status = IoStatus::error(IoErrorKind::accessDenied);
      return nullptr;
    }
    // The dereference relies on openFile giving a handle contents whenever it has no file on disk.
    if (!current()) contents_ = env_.contentsForWriting(key_, path_, *onDisk_, status);
    return contents_;
  }

  OverlayEnv& env_;
  std::string key_;
  std::filesystem::path path_;
  std::unique_ptr<File> onDisk_;  // null for a file that is not on disk
  std::shared_ptr<OverlayEnv::Contents> contents_;
  bool writable_;
};

namespace {

bool isWritable(ShareMode mode) {
  return mode == ShareMode::sharedReadWrite || mode == ShareMode::exclusive;
}

// Both kinds mean that the disk has nothing to open, as opposed to a file that is there but
// refused.
bool isMissing(const IoStatus& status) {
  return status.kind == IoErrorKind::notFound || status.kind == IoErrorKind::pathNotFound;
}

}  // namespace

// Gives spellings of one path the same key: in folder /w, both "Sub/../A.DAT" and "a.dat" become
// "/w/a.dat". This works on the text alone, so links are not followed and letters outside ASCII
// keep their case.
std::string OverlayEnv::keyOf(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(path, error);
  if (error) full = path;
  return lowerAscii(utf8FromPath(full.lexically_normal()));
}

// Null means no entry at all; callers must still check the entry's contents, which are null for a
// removed file.
OverlayEnv::Entry* OverlayEnv::find(const std::string& key) {
  const auto found = entries_.find(key);
  return found == entries_.end() ? nullptr : &found->second;
}

// Replaces an entry already under the key. The name is stored in the target's spelling, for
// listFiles and resolveName to give back; null contents record a removal.
OverlayEnv::Entry& OverlayEnv::add(const std::string& key, const std::filesystem::path& path,
                                   std::shared_ptr<Contents> contents) {
  std::error_code error;
  std::filesystem::path spelt = std::filesystem::absolute(target().resolveName(path), error);
  if (error) spelt = path;
  Entry& entry = entries_[key];
  entry = Entry{spelt.lexically_normal(), std::move(contents)};
  return entry;
}

std::int64_t OverlayEnv::nextStamp() {
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  // Strictly rising, so two writes within one clock tick still differ: after 1000, a clock at 1000
  // or set back to 900 gives 1001.
  lastStamp_ = std::max(now, lastStamp_ + 1);
  return lastStamp_;
}

std::shared_ptr<OverlayEnv::Contents> OverlayEnv::readFromDisk(File& file, IoStatus& status) {
  std::uint64_t size = 0;
  status = file.size(size);
  if (!status) return nullptr;
  auto contents = std::make_shared<Contents>();
  contents->bytes.resize(static_cast<std::size_t>(size));
  // A file that got shorter since its size was taken fails here with readPastEnd, so a partial
  // copy is never kept.
  status = readExactlyAt(file, 0, contents->bytes);
  if (!status) return nullptr;
  return contents;
}

std::shared_ptr<OverlayEnv::Contents> OverlayEnv::keptContents(const std::string& key) {
  std::lock_guard lock(mutex_);
  const Entry* entry = find(key);
  return entry ? entry->contents : nullptr;
}

std::shared_ptr<OverlayEnv::Contents> OverlayEnv::contentsForWriting(
    const std::string& key, const std::filesystem::path& path, File& onDisk, IoStatus& status) {
  std::lock_guard lock(mutex_);
  // Looked up again under the lock, because another handle may have made the first write
  // meanwhile. Without this each handle would get its own copy and miss the other's writes.
  if (const Entry* entry = find(key); entry && entry->contents) return entry->contents;
  std::shared_ptr<Contents> contents = readFromDisk(onDisk, status);
  if (!contents) return nullptr;
  contents->modifiedNs = nextStamp();
  return add(key, path, contents).contents;
}

IoStatus OverlayEnv::openFile(const std::filesystem::path& path, ShareMode mode, CreateMode create,
                              std::unique_ptr<File>& file) {
  const std::string key = keyOf(path);
  std::shared_ptr<Contents> kept;
  {
    std::lock_guard lock(mutex_);
    if (Entry* entry = find(key)) {
      if (!entry->contents) {
        // Removed here: only a creation finds it again, empty.
        if (create == CreateMode::openExisting) return IoStatus::error(IoErrorKind::notFound);
        entry->contents = std::make_shared<Contents>();
        entry->contents->modifiedNs = nextStamp();
        file = std::make_unique<OverlayFile>(*this, key, path, nullptr, entry->contents,
                                             isWritable(mode));
        return IoStatus::success();
      }
      kept = entry->contents;
    }
  }
  // The file on disk is opened as the real run would open it; this may wait for
  // another holder, so without the lock.
  std::unique_ptr<File> onDisk;
  // Always openExisting, so a creation never reaches the disk. A refusal such as sharingViolation
  // is passed on even when the file has contents here, as the real run would meet it.
  const IoStatus status = target().openFile(path, mode, CreateMode::openExisting, onDisk);
  if (!status && !isMissing(status)) return status;
  // onDisk is null when the file exists only here; kept is null when nobody has written to it yet.
  if (kept || status) {
    file =
        std::make_unique<OverlayFile>(*this, key, path, std::move(onDisk), kept, isWritable(mode));
    return IoStatus::success();
  }
  if (create == CreateMode::openExisting) return status;
  std::filesystem::path folder = path.parent_path();
  std::error_code error;
  // The new file will exist only in memory, so a missing folder has to be noticed here.
  if (!std::filesystem::is_directory(target().resolveName(folder.empty() ? "." : folder), error)) {
    return IoStatus::error(IoErrorKind::pathNotFound);
  }
  std::lock_guard lock(mutex_);
  // The lock was released while the disk was asked, so another thread may have created the file by
  // now; its contents are then shared, not replaced by empty ones.
  Entry* entry = find(key);
  if (!entry || !entry->contents) {
    auto contents = std::make_shared<Contents>();
    contents->modifiedNs = nextStamp();
    entry = &add(key, path, std::move(contents));
  }
  file =
      std::make_unique<OverlayFile>(*this, key, path, nullptr, entry->contents, isWritable(mode));
  return IoStatus::success();
}

FileStamp OverlayEnv::stamp(const std::filesystem::path& path) {
  {
    std::lock_guard lock(mutex_);
    if (const Entry* entry = find(keyOf(path))) {
      // Answered without the target, which would still report the file on disk.
      if (!entry->contents) return FileStamp::missing();
      return {entry->contents->modifiedNs, static_cast<std::int64_t>(entry->contents->bytes.size()),
              true};
    }
  }
  return target().stamp(path);
}

std::filesystem::path OverlayEnv::resolveName(const std::filesystem::path& path) {
  {
    std::lock_guard lock(mutex_);
    if (const Entry* entry = find(keyOf(path)); entry && entry->contents) {
      // The folder's spelling comes from the target, the file's from the entry, since a file
      // created here has no name on disk to match.
      return target().resolveName(path.parent_path()) / entry->spelt.filename();
    }
  }
  return target().resolveName(path);
}

IoStatus OverlayEnv::listFiles(const std::filesystem::path& folder,
                               std::vector<std::filesystem::path>& names) {
  const IoStatus status = target().listFiles(folder, names);
  if (!status) return status;
  const std::string folderKey = keyOf(folder.empty() ? "." : folder);
  std::lock_guard lock(mutex_);
  // Starting from the disk's list, removed files are taken out and files known only here are
  // added: with a.dat and b.dat on disk, b.dat removed and c.dat created, the result is a.dat and
  // c.dat.
  std::erase_if(names, [&](const std::filesystem::path& name) {
    const Entry* entry = find(keyOf(folder / name));
    return entry && !entry->contents;
  });
  for (const auto& kept : entries_) {
    const Entry& entry = kept.second;
    if (!entry.contents || keyOf(entry.spelt.parent_path()) != folderKey) continue;
    // A file copied here at its first write is still on disk and so already in the list; this
    // keeps it from appearing twice.
    const bool listed = std::any_of(
        names.begin(), names.end(),
        [&](const std::filesystem::path& name) { return keyOf(folder / name) == kept.first; });
    if (!listed) names.push_back(entry.spelt.filename());
  }
  return IoStatus::success();
}

// Nothing is written to disk, so there is nothing to make durable.
IoStatus OverlayEnv::syncFile(File&) { return IoStatus::success(); }

IoStatus OverlayEnv::replaceFile(const std::filesystem::path& from,
                                 const std::filesystem::path& to) {
  const std::string fromKey = keyOf(from);
  std::shared_ptr<Contents> moved;
  {
    std::lock_guard lock(mutex_);
    if (const Entry* source = find(fromKey)) {
      if (!source->contents) return IoStatus::error(IoErrorKind::notFound);
      moved = source->contents;
    }
  }
  // A source not yet changed here is read whole from disk, because its new name has no file there
  // to read from.
  if (!moved) {
    std::unique_ptr<File> onDisk;
    IoStatus status =
        target().openFile(from, ShareMode::readShared, CreateMode::openExisting, onDisk);
    if (!status) return status;
    moved = readFromDisk(*onDisk, status);
    if (!moved) return status;
    // The contents are not shared yet; the lock is for the stamp counter.
    std::lock_guard lock(mutex_);
    moved->modifiedNs = nextStamp();
  }
  const bool fromOnDisk = target().stamp(from).present;
  std::lock_guard lock(mutex_);
  // The new name is taken as spelt.
  std::error_code error;
  std::filesystem::path spelt = std::filesystem::absolute(to, error);
  if (error) spelt = to;
  // Only the pointer moves, so handles already using these contents go on with them under the new
  // name, and the contents `to` had before live on while a handle holds them.
  entries_[keyOf(to)] = Entry{spelt.lexically_normal(), moved};
  // A source on disk needs an entry with null contents to hide it, or the old name would show
  // through again. One that existed only here is simply forgotten.
  if (fromOnDisk) {
    add(fromKey, from, nullptr);
  } else {
    entries_.erase(fromKey);
  }
  return IoStatus::success();
}

IoStatus OverlayEnv::removeFile(const std::filesystem::path& path) {
  const std::string key = keyOf(path);
  const bool onDisk = target().stamp(path).present;
  std::lock_guard lock(mutex_);
  if (Entry* entry = find(key)) {
    if (!entry->contents) return IoStatus::error(IoErrorKind::notFound);
    // As in replaceFile, a file on disk stays hidden behind null contents, while one known only
    // here loses its entry. Removing it a second time gives notFound either way.
    if (onDisk) {
      entry->contents = nullptr;
    } else {
      entries_.erase(key);
    }
    return IoStatus::success();
  }
  if (!onDisk) return IoStatus::error(IoErrorKind::notFound);
  // The file was never changed here, so the entry is made just to hide it.
  add(key, path, nullptr);
  return IoStatus::success();
}

}  // namespace platform
