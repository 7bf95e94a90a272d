/*
 * Writes a complete set of sample files step by step, with one Sample object carrying the sizes,
 * the random generator, the accounts and the parts from step to step. Accounts and price books
 * come first, because invoices and PDA documents pick from them by position. Record files are put
 * together in memory as CountedImage objects and written whole. The PDA folders come last, since
 * they copy files already written to the data folder. All random draws come from the one
 * generator, so adding, removing or moving a draw changes everything generated after it.
 */
#include "tools/sample_folder.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "fields/currency.h"
#include "fields/number_text.h"
#include "hostfiles/account_records.h"
#include "hostfiles/binary_fields.h"
#include "hostfiles/bookkeeping_records.h"
#include "hostfiles/field_text.h"
#include "hostfiles/invoice_records.h"
#include "hostfiles/invoice_setup_record.h"
#include "hostfiles/net_path.h"
#include "hostfiles/price_book_records.h"
#include "platform/ascii_text.h"
#include "platform/codepage.h"
#include "platform/path_text.h"
#include "quillon/copy_set.h"
#include "quillon/pda_folder.h"
#include "quillon/user_records.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using fields::Currency;
using hostfiles::putText;

// Text for records: the sample's names are written here in UTF-8 and stored in Windows-1252.
std::string ansi(std::string_view utf8) {
  // A character that Windows-1252 lacks stops the build with an exception instead of being stored
  // as something else.
  auto bytes = platform::utf8ToCp1252(utf8);
  if (!bytes) throw std::invalid_argument("not Windows-1252 text: " + std::string(utf8));
  return *bytes;
}

const char* const kFirstNames[] = {"Anne",  "Björn", "Chloé",   "Dieter", "Élodie", "François",
                                   "Greta", "Håkon", "Inès",    "Jürgen", "Karin",  "Léa",
                                   "Märta", "Nils",  "Øystein", "Paula",  "Renée",  "Søren"};
const char* const kLastNames[] = {"Müller",    "Østergaard", "Nuñez",   "Dubois",   "García",
                                  "Schröder",  "Lindqvist",  "O'Brien", "Sørensen", "Bäcker",
                                  "Fernández", "Le Maître",  "Åberg",   "Brontë",   "Weiß"};
const char* const kCompanies[] = {"Bäckerei",       "Café",       "Autohaus",
                                  "Électricité",    "Tischlerei", "Ferretería",
                                  "Blomsterhandel", "Garage",     "Épicerie"};
const char* const kStreets[] = {"Hauptstraße", "Rue de la Paix",  "Calle Mayor",    "Storgatan",
                                "Königsallee", "Place Bellecour", "Drottninggatan", "Gran Vía"};
const char* const kTowns[] = {"München",  "Malmö",   "Zürich", "Besançon", "Århus",
                              "Göteborg", "Córdoba", "Köln",   "Genève",   "Tromsø"};
const char* const kPartWords[] = {
    "Schraube M6 verzinkt", "Câble électrique 3×1,5 mm²", "Ventil ½ Zoll", "Dübel 8 mm",
    "Tuerca hexagonal M8",  "Kabelbinder 200 mm",         "Rörböj 90°",    "Scie égoïne",
    "Wasserwaage 60 cm",    "Pinceau plat 50 mm"};

// The draws come from a Mersenne Twister, whose output for a given seed is fixed by the C++
// standard.
class Random {
 public:
  explicit Random(std::uint32_t seed) : engine_(seed) {}
  // Uniform enough for sample data, and the same on every platform (unlike the
  // standard distributions).
  int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }
  // Both ends are included: between(1, 5) is 1 + below(5), so 1 to 5. The range must hold at least
  // one value, because below(0) would divide by zero.
  int between(int low, int high) { return low + below(high - low + 1); }
  // N is deduced from the array, so a word list can grow without a count to keep in step, though
  // its picks then change.
  template <std::size_t N>
  const char* pick(const char* const (&words)[N]) {
    return words[below(N)];
  }

 private:
  std::mt19937 engine_;
};

// A counted record file being built: the header record, then the records in order.
class CountedImage {
 public:
  // The image starts with one record of spaces, the header at position 0, so the first record
  // added becomes record 1.
  explicit CountedImage(std::size_t recordLength) : recordLength_(recordLength) {
    bytes_.assign(recordLength, ' ');
  }
  template <typename Record>
  void add(const Record& record) {
    // Records go into the file as their raw bytes, which is meaningful only for trivially copyable
    // types.
    static_assert(std::is_trivially_copyable_v<Record>);
    const auto* begin = reinterpret_cast<const char*>(&record);
    // sizeof(Record) has to equal the record length given to the constructor. Otherwise later
    // records lose their positions and count() is wrong.
    bytes_.append(begin, sizeof(Record));
  }
  // The header is taken off again: a header and three records of 100 bytes make 400 bytes, and 400
  // / 100 - 1 is 3.
  int count() const { return static_cast<int>(bytes_.size() / recordLength_) - 1; }
  // Writes the count as the header's first 5 bytes.
  void setCount(int count) { putText(std::span<char>(bytes_.data(), 5), std::to_string(count)); }
  std::string& bytes() { return bytes_; }

 private:
  std::size_t recordLength_;
  std::string bytes_;
};

// Binary mode keeps the bytes as given, with no line end translation. The stream is closed before
// it is tested, so a failure while the last buffered bytes are flushed is noticed too.
void writeFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + platform::utf8FromPath(path));
}

// The record is declared without initial values, so the blanking has to come before any field is
// put in. Fields a caller leaves alone then hold the same content on each run.
template <typename Record>
Record blankRecord() {
  Record record;
  hostfiles::blank(hostfiles::recordBytes(record));
  return record;
}

// What an item line needs to name a part: the stem of its price book, its record number there, its
// code and its price.
struct Part {
  std::string stem;
  int index;
  std::string code;
  Currency price;
};

// Holds the sizes by reference, so the caller's SampleSizes must outlive it. The parts of both
// price books stand one after the other: with 60 parts each, part 1 of the second book is element
// 60, while its index field is still 1.
struct Sample {
  const SampleSizes& sizes;
  Random random;
  std::vector<hostfiles::AccountRecord> accounts;  // index i = account i; 0 unused
  std::vector<Part> parts;
};

// One name in three is a company: below(3) gives 0, 1 or 2, and only 0 takes that branch.
std::string personName(Random& random) {
  if (random.below(3) == 0) {
    return std::string(random.pick(kCompanies)) + " " + random.pick(kLastNames);
  }
  return std::string(random.pick(kFirstNames)) + " " + random.pick(kLastNames);
}

// Fills a whole account record with the change flag at 0. makePdaAccounts calls it for new
// customers as well and sets the flag to 1 afterwards.
hostfiles::AccountRecord customer(Random& random, int index) {
  auto record = blankRecord<hostfiles::AccountRecord>();
  putText(record.AccountIndex, std::to_string(index));
  putText(record.AccountName, ansi(personName(random)));
  putText(record.unused44, "0" + std::to_string(random.between(100000000, 999999999)));
  putText(record.ShownLine1,
          ansi(std::string(random.pick(kStreets)) + " " + std::to_string(random.between(1, 120))));
  putText(record.ShownLine2,
          ansi(std::to_string(random.between(10000, 99999)) + " " + random.pick(kTowns)));
  putText(record.ListMarkSource, std::to_string(random.below(3)));
  putText(record.ChangeFlag, "0");
  return record;
}

// Picks out 5, 18, 31, 44 and so on. These accounts get a number but no name, so code that chooses
// an account has to test for them and fall back to account 1.
bool isFreeSlot(int index) { return index >= 5 && index % 13 == 5; }

void makeAccounts(Sample& sample, const fs::path& data) {
  // One element more than there are accounts, so that account i is element i and element 0 stays
  // unused.
  sample.accounts.assign(sample.sizes.accounts + 1, blankRecord<hostfiles::AccountRecord>());
  CountedImage file(hostfiles::kAccountRecordLength);
  for (int i = 1; i <= sample.sizes.accounts; ++i) {
    auto record = blankRecord<hostfiles::AccountRecord>();
    putText(record.AccountIndex, std::to_string(i));
    // Account 1, the cash customer, and the free slots keep just their number. They are still
    // added to the file, since leaving one out would shift the accounts after it.
    if (i >= 2 && !isFreeSlot(i)) record = customer(sample.random, i);
    sample.accounts[i] = record;
    file.add(record);
  }
  file.setCount(sample.sizes.accounts);
  writeFile(data / hostfiles::kAccountFileName, file.bytes());
}

// Builds three files in parallel: record i of the list, of the details and of the year sales
// belongs to the same part. It also appends the parts to sample.parts for later item lines.
void makePriceBook(Sample& sample, const fs::path& data, const std::string& stem) {
  CountedImage list(hostfiles::kPriceBookRecordLength);
  CountedImage details(hostfiles::kPartDetailRecordLength);
  CountedImage sales(hostfiles::kYearSalesRecordLength);
  for (int i = 1; i <= sample.sizes.parts; ++i) {
    // The code is the stem's first letter and 1000 + i, so part 1 of STOCK is S1001 and part 1 of
    // TOOLS is T1001. Stems with the same first letter would give two parts the same code. The
    // price is a multiple of 100 units, which keeps it to whole cents.
    Part part{stem, i, stem.substr(0, 1) + std::to_string(1000 + i),
              Currency::fromUnits(sample.random.between(50, 25000) * 100)};
    auto entry = blankRecord<hostfiles::PriceBookRecord>();
    putText(entry.PartCode, part.code);
    putText(entry.Description,
            ansi(std::string(sample.random.pick(kPartWords)) + " #" + std::to_string(i)));
    putText(entry.unused75, fields::numberText(part.price));
    putText(entry.DetailIndex, std::to_string(i));
    list.add(entry);
    auto detail = blankRecord<hostfiles::PartDetailRecord>();
    putText(detail.unused0, part.code);
    putText(detail.StockOnHand, std::to_string(sample.random.between(0, 400)));
    details.add(detail);
    auto yearSales = blankRecord<hostfiles::YearSalesRecord>();
    // The slots hold a written zero instead of staying blank.
    for (auto& slot : yearSales.QuantitySold) putText(slot, "0");
    for (auto& slot : yearSales.ValueSold) putText(slot, "0");
    sales.add(yearSales);
    // The part is moved from here, so this has to follow the last use of its code and price.
    sample.parts.push_back(std::move(part));
  }
  for (CountedImage* file : {&list, &details, &sales}) file->setCount(sample.sizes.parts);
  writeFile(data / (stem + hostfiles::kPartListExtension), list.bytes());
  writeFile(data / (stem + hostfiles::kPartDetailExtension), details.bytes());
  writeFile(data / (stem + hostfiles::kYearSalesExtension), sales.bytes());
}

// Copies the part's own data and draws just the quantity, from 1 to 5. A caller that needs the
// quantity for a total has to read it back from the line.
hostfiles::ItemLine itemLine(Random& random, const Part& part) {
  auto line = blankRecord<hostfiles::ItemLine>();
  putText(line.PartFile, part.stem);
  putText(line.PartIndex, std::to_string(part.index));
  putText(line.PartCode, part.code);
  putText(line.Description, "Item " + part.code);
  putText(line.UnitPrice, fields::numberText(part.price));
  putText(line.Quantity, std::to_string(random.between(1, 5)));
  // makePdaDocuments works out its tax with the factor 0.2, which has to agree with this rate.
  putText(line.TaxRate, "20");
  putText(line.LinePercent, "0");
  putText(line.PercentMode, "0");
  return line;
}

// Invoice `index` of book A: the first three are cash sales without items, the others
// sales of one part to a customer, each fourth with one more line in a long body.
void addEarlierInvoice(Sample& sample, int index, CountedImage& headers, CountedImage& bodies,
                       CountedImage& longBodies) {
  auto header = blankRecord<hostfiles::InvoiceHeaderRecord>();
  auto body = blankRecord<hostfiles::InvoiceBodyRecord>();
  putText(header.InvoiceIndex, std::to_string(index));
  // The amount depends on the invoice number alone, so invoice 4 is 40 whatever its item lines
  // come to.
  putText(header.InvoiceAmount, std::to_string(10 * index));
  // 0 stands for no long body. The real number replaces it below when one is added.
  putText(body.LongBodyIndex, "0");
  if (index <= 3) {
    putText(header.InvAccount, "1");
    putText(header.InvCustomerName, "Cash sale");
  } else {
    Random& random = sample.random;
    int account = random.between(1, sample.sizes.accounts);
    // A free slot has no name to put on an invoice, so the sale goes to the cash customer.
    if (isFreeSlot(account)) account = 1;
    putText(header.InvAccount, std::to_string(account));
    // The name in the account record is already Windows-1252 and must not go through ansi() again.
    putText(header.InvCustomerName, account >= 2
                                        ? hostfiles::rawText(sample.accounts[account].AccountName)
                                        : std::string_view("Cash sale"));
    auto pick = [&]() -> const Part& {
      return sample.parts[random.below(static_cast<int>(sample.parts.size()))];
    };
    body.BodyLines[0] = itemLine(random, pick());
    // Invoice 4 is the first to get a long body and invoice 8 the second. Once the limit is
    // reached, later invoices keep just their one line.
    if (index % 4 == 0 && longBodies.count() < hostfiles::kLongBodyLimit) {
      auto longBody = blankRecord<hostfiles::LongInvoiceBodyRecord>();
      longBody.Lines[0] = itemLine(random, pick());
      longBodies.add(longBody);
      // The count is read after the record is added, so the first long body has number 1.
      putText(body.LongBodyIndex, std::to_string(longBodies.count()));
    }
  }
  headers.add(header);
  bodies.add(body);
}

void makeBookFiles(Sample& sample, const fs::path& data) {
  // Book A holds the earlier invoices; book Q is empty.
  CountedImage headers(hostfiles::kInvoiceHeaderLength);
  CountedImage bodies(hostfiles::kInvoiceBodyLength);
  CountedImage longBodies(hostfiles::kLongInvoiceBodyLength);
  for (int i = 1; i <= sample.sizes.invoices; ++i)
    addEarlierInvoice(sample, i, headers, bodies, longBodies);
  // The counts come from the images themselves, because there are fewer long bodies than invoices.
  for (CountedImage* file : {&headers, &bodies, &longBodies}) file->setCount(file->count());
  writeFile(data / "AINVTOP.IV1", headers.bytes());
  writeFile(data / "AINVBOT.IV1", bodies.bytes());
  writeFile(data / "AINVBOT2.IV1", longBodies.bytes());
  for (const char* name : {"QINVTOP.IV1", "QINVBOT.IV1", "QINVBOT2.IV1"}) {
    // The name's ending selects the record length. QINVBOT2.IV1 does not end in BOT.IV1, so it
    // falls through to the long body length.
    const std::size_t length =
        std::string_view(name).ends_with("TOP.IV1")   ? hostfiles::kInvoiceHeaderLength
        : std::string_view(name).ends_with("BOT.IV1") ? hostfiles::kInvoiceBodyLength
                                                      : hostfiles::kLongInvoiceBodyLength;
    // An empty book file is still one record long: a header with the count 0.
    CountedImage empty(length);
    empty.setCount(0);
    writeFile(data / name, empty.bytes());
  }
}

void makeSettings(const fs::path& data) {
  CountedImage categories(sizeof(hostfiles::CategoryRecord));
  const char* const names[] = {"Purchases", "Rent", "Wages", "Fuel", "Phone", "Repairs"};
  for (int c = 1; c <= hostfiles::kYearStartCategory; ++c) {
    auto category = blankRecord<hostfiles::CategoryRecord>();
    // Categories from 70 up are named as sales, the others take the six names in turn: category 1
    // is Rent, and category 6 comes back to Purchases.
    putText(category.unused0, c >= 70 ? "Sales " + std::to_string(c) : names[c % 6]);
    // The start month of the year sits in the last category record, so the loop has to run as far
    // as kYearStartCategory.
    if (c == hostfiles::kYearStartCategory) putText(category.YearStartMonth, "7");
    categories.add(category);
  }
  categories.setCount(hostfiles::kYearStartCategory);
  writeFile(data / hostfiles::kCategoryFileName, categories.bytes());

  auto setup = blankRecord<hostfiles::InvoiceSetupRecord>();
  // These two ranges hold zero bytes, unlike the blanked rest of the record.
  std::memset(setup.unused0, 0, sizeof setup.unused0);
  std::memset(setup.unused20, 0, sizeof setup.unused20);
  // The two letters match the books that makeBookFiles writes.
  putText(setup.InvoiceBook, "A");
  putText(setup.QuoteBook, "Q");
  putText(setup.RecordLastInvoice, "1");
  hostfiles::writeInt16Le(setup.LargeBooks, 0);
  // This field is a binary number, so it is written as two bytes and not as text. Category 75 is
  // on the sales side of the split at 70 above.
  hostfiles::writeInt16Le(setup.PaymentCategory, 75);
  putText(setup.PaymentBank, "2");
  putText(setup.unused38, ansi("Müller & Partner GmbH"));
  // The setup is written as a single bare record, without a count header before it.
  writeFile(data / hostfiles::kInvoiceSetupFileName,
            std::string_view(reinterpret_cast<const char*>(&setup), sizeof setup));

  writeFile(data / "lhead.fil", ansi("Müller & Partner GmbH\r\nHauptstraße 12\r\n80331 München\r\n"
                                     "Tel. 089 123456\r\n"));
  // Holds a header with the count 0 and no records. makePdaFolder leaves this file out when it
  // copies the price book files.
  CountedImage saleDates(hostfiles::kPartDetailRecordLength);
  saleDates.setCount(0);
  writeFile(data / "SALEDATE.2PB", saleDates.bytes());
}

void makeUsers(Sample& sample, const SampleFolder& folder) {
  CountedImage names(quillon::kUserNameRecordLength);
  for (int user = 1; user <= sample.sizes.users; ++user) {
    quillon::UserNameRecord name;
    // Names are stepped through without a random draw: user 1 takes first name 5 and last name 7,
    // François O'Brien. The divisors 18 and 15 are the lengths of the two lists and must change
    // with them.
    putText(name.Name,
            ansi(std::string(kFirstNames[(user * 5) % 18]) + " " + kLastNames[(user * 7) % 15]));
    names.add(name);

    // Stored as Quillon stores a chosen folder: ending in the system's separator.
    const std::string pda = platform::utf8FromPath(folder.pdaFolders[user - 1]) +
                            char(std::filesystem::path::preferred_separator);
    auto stored = platform::utf8ToCp1252(pda);
    // The length is measured after conversion, in Windows-1252 bytes, because that is what the
    // record holds. A path that is too long is refused, as a cut one would name another folder.
    if (!stored || stored->size() > quillon::kUserPathRecordLength) {
      throw std::runtime_error("the PDA folder " + pda +
                               " does not fit a user path file (100 Windows-1252 characters)");
    }
    quillon::UserPathRecord path;
    hostfiles::blank(path.PdaFolder);
    // This copy is taken before the folder is put in, so the file has a blank record at position 0
    // and the path in record 1.
    std::string bytes(reinterpret_cast<const char*>(&path), sizeof path);
    putText(path.PdaFolder, *stored);
    bytes.append(reinterpret_cast<const char*>(&path), sizeof path);
    writeFile(folder.data / quillon::userPathFileName(user), bytes);
  }
  names.setCount(sample.sizes.users);
  writeFile(folder.data / quillon::kUserNameFileName, names.bytes());
}

// The PDA's copy of the accounts (index i = account i), with edited customers (flag 2)
// and new ones (flag 1), whose numbers go into `created`.
std::vector<hostfiles::AccountRecord> makePdaAccounts(Sample& sample, const fs::path& pda,
                                                      std::vector<int>& created) {
  // Works on a copy, so each PDA starts from the same accounts. New customers of different users
  // therefore get the same numbers, 41 to 43 with the default sizes.
  std::vector<hostfiles::AccountRecord> accounts = sample.accounts;
  std::vector<int> existing;
  for (int i = 2; i < static_cast<int>(accounts.size()); ++i) {
    if (!isFreeSlot(i)) existing.push_back(i);
  }
  for (int e = 0; e < sample.sizes.editedCustomers && !existing.empty(); ++e) {
    // The same customer may be drawn more than once, so fewer customers than asked for may end up
    // changed.
    auto& record = accounts[existing[sample.random.below(static_cast<int>(existing.size()))]];
    putText(record.ShownLine1, ansi(std::string(sample.random.pick(kStreets)) + " " +
                                    std::to_string(sample.random.between(1, 120))));
    putText(record.ChangeFlag, "2");
  }
  for (int n = 0; n < sample.sizes.newCustomers; ++n) {
    // Element 0 counts towards the size, so the size is the next free number: 41 after 40
    // accounts.
    int index = static_cast<int>(accounts.size());
    if (index > hostfiles::kAccountLimit) {
      // A full PDA file: the handheld reuses a free slot.
      auto free = std::find_if(accounts.begin() + 2, accounts.end(), [](const auto& record) {
        // The search starts at element 2, because element 0 and the cash customer have no name
        // either and must not be taken. With a full file the first match is account 5, then 18.
        return hostfiles::trimmedText(record.AccountName).empty();
      });
      // With no slot left, the PDA simply gets fewer new customers than asked for.
      if (free == accounts.end()) break;
      index = static_cast<int>(free - accounts.begin());
    } else {
      // Makes room for the new number; the empty record is replaced just below.
      accounts.push_back({});
    }
    accounts[index] = customer(sample.random, index);
    // Has to follow customer(), which sets the flag to 0.
    putText(accounts[index].ChangeFlag, "1");
    created.push_back(index);
  }
  CountedImage file(hostfiles::kAccountRecordLength);
  // Starts at 1, since the image already has its header in the place of the unused element 0.
  for (std::size_t i = 1; i < accounts.size(); ++i) file.add(accounts[i]);
  file.setCount(file.count());
  writeFile(pda / hostfiles::kAccountFileName, file.bytes());
  // The documents need this list and not sample.accounts, which lacks the new customers.
  return accounts;
}

void makePdaDocuments(Sample& sample, const fs::path& pda,
                      const std::vector<hostfiles::AccountRecord>& accounts,
                      const std::vector<int>& created) {
  CountedImage headers(hostfiles::kInvoiceHeaderLength);
  CountedImage bodies(hostfiles::kInvoiceBodyLength);
  CountedImage longBodies(hostfiles::kLongInvoiceBodyLength);
  Random& random = sample.random;
  for (int g = 1; g <= sample.sizes.documents; ++g) {
    // The two rules overlap on purpose at multiples of 11: document 7 is a quote to send, 5 is a
    // held sale, and 11 is a quote that is held.
    const bool quote = g % 7 == 0 || g % 11 == 0;
    const bool held = g % 5 == 0 || g % 11 == 0;
    int account = 1;
    const int choice = random.below(10);
    // Of ten outcomes, 0 to 2 take a new customer, 3 to 8 one from the data folder, and 9 stays
    // with the cash customer. Without new customers, 0 to 2 join the second group.
    if (choice < 3 && !created.empty()) {
      account = created[random.below(static_cast<int>(created.size()))];
    } else if (choice < 9 && sample.sizes.accounts >= 2) {
      account = random.between(2, sample.sizes.accounts);
      if (isFreeSlot(account)) account = 1;
    }

    auto header = blankRecord<hostfiles::InvoiceHeaderRecord>();
    putText(header.InvoiceIndex, std::to_string(g));
    // The quote test comes first, so document 42, a multiple of both 6 and 7, is a Q and not a Y.
    putText(header.DocType, quote ? "Q" : (g % 6 == 0 ? "Y" : " "));
    putText(header.InvAccount, std::to_string(account));
    putText(header.InvCustomerName, account >= 2 ? hostfiles::rawText(accounts[account].AccountName)
                                                 : std::string_view("Cash sale"));
    putText(header.unused57, "0");
    putText(header.PaymentRef, std::to_string(100 + g));
    putText(header.InvAccount2, std::to_string(account));
    putText(header.PostingCode, "SALES");
    putText(header.PostingText, "PDA sale");
    putText(header.SendFlag, held ? " " : "1");

    int lines = sample.sizes.linesPerDocument;
    // Documents 1, 5, 9 and so on get a body's worth of extra lines, so they need a long body. The
    // cap is what both bodies hold together; beyond it, the line index would run past the long
    // body.
    if (g % 4 == 1)
      lines = std::min(lines + hostfiles::kBodyLines,
                       hostfiles::kBodyLines + hostfiles::kLongBodyLines);
    auto body = blankRecord<hostfiles::InvoiceBodyRecord>();
    auto longBody = blankRecord<hostfiles::LongInvoiceBodyRecord>();
    Currency net;
    for (int k = 0; k < lines; ++k) {
      const Part& part = sample.parts[random.below(static_cast<int>(sample.parts.size()))];
      hostfiles::ItemLine line = itemLine(random, part);
      // With the percentage at 0 the second test is skipped and nothing is drawn, so the random
      // sequence is not moved on.
      if (sample.sizes.staleIndexPercent > 0 &&
          random.below(100) < sample.sizes.staleIndexPercent) {
        // Moves to the next part number and wraps at the end: with 60 parts, 5 becomes 6 and 60
        // becomes 1. The code on the line stays right. A price book with a single part gives 1
        // again, so nothing changes there.
        putText(line.PartIndex, std::to_string(part.index % sample.sizes.parts + 1));
      }
      // Uses the quantity stored in the line, so the total agrees with what the record shows.
      net += part.price * Currency::fromDouble(hostfiles::fieldValue(line.Quantity));
      if (k < hostfiles::kBodyLines) {
        body.BodyLines[k] = line;
      } else {
        longBody.Lines[k - hostfiles::kBodyLines] = line;
      }
    }
    // A long body is added only when lines have spilled over, and its number is the count after
    // adding.
    if (lines > hostfiles::kBodyLines) {
      longBodies.add(longBody);
      putText(body.LongBodyIndex, std::to_string(longBodies.count()));
    } else {
      putText(body.LongBodyIndex, "0");
    }
    const Currency tax = net * Currency::fromDouble(0.2);
    const Currency total = net + tax;
    putText(header.InvoiceAmount, fields::numberText(total));
    putText(header.TaxAmount, fields::numberText(tax));
    // A quote is never paid, and no number is drawn for it.
    const int payment = quote ? 0 : random.below(3);  // 0 unpaid, 1 paid, 2 part paid
    // A part payment is half the total, rounded down to whole cents: 12.35 is 123500 units, 123500
    // / 200 is 617, and 617 * 100 gives 6.17.
    putText(header.PaidAmount,
            payment == 0   ? std::string("0")
            : payment == 1 ? fields::numberText(total)
                           : fields::numberText(Currency::fromUnits(total.units() / 200 * 100)));
    headers.add(header);
    bodies.add(body);
  }
  headers.setCount(headers.count());
  bodies.setCount(bodies.count());
  longBodies.setCount(longBodies.count());
  writeFile(pda / quillon::kPdaHeaderFile, headers.bytes());
  writeFile(pda / quillon::kPdaBodyFile, bodies.bytes());
  writeFile(pda / quillon::kPdaLongBodyFile, longBodies.bytes());
}

void makePdaFolder(Sample& sample, const SampleFolder& folder, int user) {
  const fs::path& pda = folder.pdaFolders[user - 1];
  writeFile(pda / quillon::kPdaMarkerFile, "PDA sync marker\r\n");
  // Copies the price book files and the letterhead as they now stand in the data folder, so those
  // must be written first. Endings are compared in lower case, but the copy keeps the file's own
  // name.
  for (const auto& entry : fs::directory_iterator(folder.data)) {
    const std::string name = platform::utf8FromPath(entry.path().filename());
    const std::string lower = platform::lowerAscii(name);
    if (lower.ends_with(".pb9") || lower.ends_with(".2pb") || lower.ends_with(".yr1") ||
        lower == "lhead.fil") {
      if (lower != "saledate.2pb")
        fs::copy_file(entry.path(), pda / name, fs::copy_options::overwrite_existing);
    }
  }
  std::vector<int> created;
  // Fills `created`, which makePdaDocuments then draws from, so the two calls cannot change
  // places.
  const auto accounts = makePdaAccounts(sample, pda, created);
  makePdaDocuments(sample, pda, accounts, created);
}

}  // namespace

void checkSizes(const SampleSizes& sizes) {
  // Both bounds are allowed values. The first size out of range throws, so later ones are not
  // reported.
  auto check = [](int value, int low, int high, const char* name) {
    if (value < low || value > high) {
      throw std::invalid_argument(std::string(name) + " must be from " + std::to_string(low) +
                                  " to " + std::to_string(high) + ", not " + std::to_string(value));
    }
  };
  // At least 2, so that there is a named customer besides the cash customer.
  check(sizes.accounts, 2, hostfiles::kAccountLimit, "accounts");
  // At least 1, because item lines draw from the list of parts and cannot draw from an empty one.
  check(sizes.parts, 1, 9999, "parts");
  check(sizes.documents, 0, hostfiles::kInvoiceTableLast, "documents");
  check(sizes.linesPerDocument, 1, hostfiles::kBodyLines + hostfiles::kLongBodyLines, "lines");
  check(sizes.users, 1, quillon::kMaxUsers, "users");
  check(sizes.newCustomers, 0, 100, "new customers");
  check(sizes.editedCustomers, 0, 100, "edited customers");
  check(sizes.invoices, 0, 32000, "invoices");
  check(sizes.staleIndexPercent, 0, 100, "stale index percent");
}

SampleFolder makeSampleFolder(const fs::path& root, std::uint32_t seed, const SampleSizes& sizes) {
  // Comes before any folder is created, so a refused size leaves the disk untouched.
  checkSizes(sizes);
  SampleFolder folder;
  // The PDA folders are stored as text in the user path files, so they are made absolute and do
  // not depend on the current folder.
  const fs::path absoluteRoot = fs::absolute(root).lexically_normal();
  folder.working = absoluteRoot / "work";
  folder.data = absoluteRoot / "data";
  fs::create_directories(folder.working);
  fs::create_directories(folder.data);
  for (int user = 1; user <= sizes.users; ++user) {
    folder.pdaFolders.push_back(absoluteRoot / "pda" / ("user" + std::to_string(user)));
    fs::create_directories(folder.pdaFolders.back());
  }

  std::string netPath(hostfiles::kNetPathRecordLength, ' ');
  // The path is relative to the working folder, and the rest of the record stays spaces.
  putText(std::span<char>(netPath), "../data/");
  writeFile(folder.working / hostfiles::kNetPathFileName, netPath);

  Sample sample{sizes, Random(seed), {}, {}};
  makeAccounts(sample, folder.data);
  // Both calls add to sample.parts, so their order decides which part a given draw picks.
  makePriceBook(sample, folder.data, "STOCK");
  makePriceBook(sample, folder.data, "TOOLS");
  makeBookFiles(sample, folder.data);
  makeSettings(folder.data);
  makeUsers(sample, folder);
  for (int user = 1; user <= sizes.users; ++user) makePdaFolder(sample, folder, user);
  return folder;
}

}  // namespace tools
