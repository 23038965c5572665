// SPDX-License-Identifier: MIT
// tavotool with the files banks give: QIF, OFX and QFX, and their CSV; what is already in the
// register stays out, categories find their codes, and the ledger programs agree on our CSV.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "checkbook/record.h"
#include "tests/tavotool/tool_fixture.h"

namespace {

namespace fs = std::filesystem;
using tavo_test::CommandResult;
using tavo_test::ReadFile;
using tavo_test::RunCommand;
using tavo_test::WriteFile;

using tavo_test::Sample;

class Bank : public tavo_test::ToolFixture {
 protected:
  void SetUp() override {
    ToolFixture::SetUp();
    WriteFile(Data() / "MONEY.FIL", "BANK.DAT\r\n\"Household\"\r\n");
    fs::copy_file(fs::path(TAVOTOOL_SAMPLES) / "../../../checkbook/CATEGORY.IFO",
                  Data() / "CATEGORY.IFO");
  }
  // The register as our CSV, without its header.
  std::string Rows() {
    const CommandResult r = Run({"check", "export", "--data", Data()});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out.substr(r.out.find('\n') + 1);
  }
};

struct SampleCase {
  const char* name;
  const char* file;
  std::vector<std::string> options;
  int status;
  std::string summary;
  std::string rows;  // the register after it, as our CSV
};

class BankSample : public Bank, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(BankSample, ComesInWithItsTypesCodesAndBalancesAndTellsWhatDidNot) {
  const CommandResult r = ImportSample("check", GetParam().file, GetParam().options);
  EXPECT_EQ(r.status, GetParam().status) << r.err;
  EXPECT_EQ(r.out, GetParam().summary);
  EXPECT_EQ(Rows(), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BankSample,
    ::testing::Values(
        SampleCase{"Qif",
                   "bank.qif",
                   {},
                   3,
                   "BANK.DAT: added 5, cut 1, transliterated 0, skipped 0; dropped memo (M) 1, "
                   "split (S, E, $) 1, address (A) 1; line 28: category \"[Savings Account]\" is "
                   "in no list of the account, kept as typed\n",
                   "1991-03-15,Deposit,,Paycheck, Salary,no,1250.10,1250.10\r\n"
                   "2005-03-16,Check,10234,Corner Market, Food,yes,-83.47,1166.63\r\n"
                   "2005-04-01,Withdraw,,Service charge,Bank,yes,-2.50,1164.13\r\n"
                   "2005-04-02,Withdraw,,Transfer to savings,[Savings,no,-300.00,864.13\r\n"
                   "2005-04-03,Withdraw,,Hardware Store,House,no,-120.00,744.13\r\n"},
        // Day first; a category by its name gives the code.
        SampleCase{"CreditCardQif",
                   "card.qif",
                   {},
                   0,
                   "BANK.DAT: added 2, cut 0, transliterated 0, skipped 0\n",
                   "2024-03-15,Withdraw,,Bookshop, School,no,-45.90,-45.90\r\n"
                   "2024-03-16,Deposit,,Payment - thank you,,no,200.00,154.10\r\n"},
        SampleCase{"Ofx1",
                   "statement-1.x.ofx",
                   {},
                   3,
                   "BANK.DAT: added 5, cut 0, transliterated 0, skipped 0; dropped MEMO 1, SIC 1\n",
                   "2024-03-01,Deposit,,ACME PAYROLL,,no,2100.00,2100.00\r\n"
                   "2024-03-05,Check,1045,CHECK 1045,,no,-75.00,2025.00\r\n"
                   "2024-03-10,Withdraw,,CAFÉ BLEU & CO,,no,-4.35,2020.65\r\n"
                   "2024-03-31,Acct.Fee,,MONTHLY FEE,,no,-5.00,2015.65\r\n"
                   "2024-03-31,Interest,,INTEREST PAID,,no,0.42,2016.07\r\n"},
        SampleCase{"Qfx2",
                   "card-2.x.qfx",
                   {},
                   3,
                   "BANK.DAT: added 2, cut 0, transliterated 0, skipped 0; dropped MEMO 1\n",
                   "2024-03-12,Withdraw,,Streaming Service,,no,-19.99,-19.99\r\n"
                   "2024-03-20,Deposit,,Payment & Thanks,,no,250.00,230.01\r\n"},
        SampleCase{"DebitCreditCsv",
                   "bank-us.csv",
                   {"--columns", "date,memo,debit,credit,balance", "--date-format", "%m/%d/%Y"},
                   0,
                   "BANK.DAT: added 3, cut 0, transliterated 0, skipped 0\n",
                   "2024-03-01,Deposit,,ACME PAYROLL,,no,2100.00,2100.00\r\n"
                   "2024-03-05,Withdraw,,CHECK 1045,,no,-75.00,2025.00\r\n"
                   "2024-03-10,Withdraw,,\"CAFE BLEU, DOWNTOWN\",,no,-4.35,2020.65\r\n"},
        SampleCase{
            "DecimalCommaCsv",
            "bank-eu.csv",
            {"--columns", "date,memo,amount", "--date-format", "%d.%m.%Y", "--decimal-comma"},
            0,
            "BANK.DAT: added 2, cut 0, transliterated 0, skipped 0\n",
            "2024-03-15,Withdraw,,Miete März,,no,-850.00,-850.00\r\n"
            "2024-03-16,Deposit,,Gehalt,,no,2345.67,1495.67\r\n"},
        // 16,977,216 + -0.10 is 16,977,216 again in single precision, as the checkbook adds.
        SampleCase{"AmountsSinglePrecisionChanges",
                   "large-amounts.csv",
                   {},
                   3,
                   "BANK.DAT: added 3, cut 0, transliterated 0, skipped 0; line 2: amount "
                   "200000.01 is stored as 200000.02 (single precision); line 3: amount 16777217 "
                   "is stored as 16777216 (single precision)\n",
                   "2024-01-02,Deposit,,House sale,Other,no,200000.02,200000.02\r\n"
                   "2024-01-03,Deposit,,Lottery,Gift,no,16777216.00,16977216.00\r\n"
                   "2024-01-04,Withdraw,,Rounding,Bank,no,-0.10,16977216.00\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bank, AStatementImportedAgainAddsNothing) {
  ASSERT_EQ(Run({"check", "import", Sample("statement-1.x.ofx"), "--data", Data()}).status, 3);
  const std::string once = ReadFile(Data() / "BANK.DAT");
  EXPECT_EQ(ReadFile(Data() / ".history" / "BANK.DAT.fitid"),
            "0123456789/20240301-1\n0123456789/20240305-1\n0123456789/20240310-1\n"
            "0123456789/20240331-1\n0123456789/20240331-2\n");
  // By FITID, also when the bank has renamed a payee since.
  WriteFile("renamed.ofx", [] {
    std::string t = ReadFile(Sample("statement-1.x.ofx"));
    t.replace(t.find("ACME PAYROLL"), 12, "ACME INC PAY");
    return t;
  }());
  const CommandResult again = Run({"check", "import", "renamed.ofx", "--data", Data()});
  EXPECT_EQ(again.status, 3);
  EXPECT_EQ(again.out.substr(0, again.out.find(" (")),
            "BANK.DAT: added 0, cut 0, transliterated 0, skipped 5");
  EXPECT_NE(again.out.find("line 33: imported before (FITID 0123456789/20240301-1)"),
            std::string::npos)
      << again.out;
  EXPECT_EQ(ReadFile(Data() / "BANK.DAT"), once);

  // Without FITIDs, by the same date, amount and memo.
  ASSERT_EQ(Run({"check", "import", Sample("card.qif"), "--data", Data()}).status, 0);
  const CommandResult qif = Run({"check", "import", Sample("card.qif"), "--data", Data()});
  EXPECT_EQ(qif.out,
            "BANK.DAT: added 0, cut 0, transliterated 0, skipped 2 (line 2: already in BANK.DAT "
            "(the same date, amount and memo); line 7: already in BANK.DAT (the same date, "
            "amount and memo))\n");
  ASSERT_EQ(
      Run({"check", "import", Sample("card.qif"), "--data", Data(), "--allow-duplicates"}).status,
      0);
}

TEST_F(Bank, OurOwnQifComesBack) {
  ASSERT_EQ(Run({"check", "import", Sample("statement-1.x.ofx"), "--data", Data()}).status, 3);
  const std::string rows = Rows();
  ASSERT_EQ(Run({"check", "export", "--data", Data(), "--format", "qif", "-o", "ours.qif"}).status,
            0);
  fs::remove(Data() / "BANK.DAT");
  const CommandResult r = Run({"check", "import", "ours.qif", "--data", Data()});
  EXPECT_EQ(r.status, 0) << r.err;
  // The fee and the interest come back by their signs, as a withdrawal and a deposit.
  std::string expected = rows;
  expected.replace(expected.find("Acct.Fee"), 8, "Withdraw");
  expected.replace(expected.find("Interest"), 8, "Deposit");
  EXPECT_EQ(Rows(), expected);
}

TEST_F(Bank, ABadTransactionIsRefusedOrWithSkipBadLeftOut) {
  WriteFile("bad.qif",
            "!Type:Bank\nD01/02/2024\nT12.00\nPOne\n^\nD01/03/2024\nTtwelve\n^\n"
            "D01/04/2024\nT-3.00\nPThree\n^\n");
  const CommandResult refused = Run({"check", "import", "bad.qif", "--data", Data()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "tavotool: bad.qif: line 7: an amount that is no number: \"twelve\"\n");
  EXPECT_FALSE(fs::exists(Data() / "BANK.DAT"));
  const CommandResult skipped = Run({"check", "import", "bad.qif", "--data", Data(), "--skip-bad"});
  EXPECT_EQ(skipped.status, 3);
  EXPECT_EQ(skipped.out,
            "BANK.DAT: added 2, cut 0, transliterated 0, skipped 1 (line 7: an amount that is "
            "no number: \"twelve\")\n");
  // A thousands mark where a decimal comma was meant is no amount, not twelve hundred.
  WriteFile("comma.csv", "date,memo,amount\r\n2024-01-02,Coffee,\"12,50\"\r\n");
  EXPECT_EQ(Run({"check", "import", "comma.csv", "--data", Data()}).err,
            "tavotool: comma.csv: line 2: an amount that is no number: \"12,50\"\n");
}

// The CSV's balance column in cents: hledger asserts every running balance from it. Ten
// amounts of 0.10 add up to 1.0000001 in single precision, which no assertion would accept.
TEST_F(Bank, HledgerAssertsTheBalancesOfOurCsv) {
  const std::string header = "date,type,check,memo,category,cleared,amount,balance\r\n";
  std::string csv = header;
  for (int i = 1; i <= 10; ++i)
    csv += "2024-01-" + std::string(i < 10 ? "0" : "") + std::to_string(i) +
           ",Deposit,,Coins,Gift,no,0.10,\r\n";
  WriteFile("in.csv", csv);
  ASSERT_EQ(Run({"check", "import", "in.csv", "--data", Data()}).status, 0);
  ASSERT_EQ(Run({"check", "export", "--data", Data(), "-o", "out.csv"}).status, 0);
  EXPECT_NE(ReadFile("out.csv").find("2024-01-10,Deposit,,Coins,Gift,no,0.10,1.00\r\n"),
            std::string::npos);
  WriteFile("out.csv.rules",
            "skip 1\nfields date, type, check, description, category, cleared, amount, balance\n"
            "account1 Assets:Checking\naccount2 Expenses:Unknown\n");
  // The assertions go into a journal, which hledger checks as it reads it.
  const CommandResult printed =
      RunCommand({"hledger", "-f", "out.csv", "--rules-file", "out.csv.rules", "print"});
  ASSERT_EQ(printed.status, 0) << printed.err;
  EXPECT_NE(printed.out.find("0.10 = 1.00\n"), std::string::npos) << printed.out;
  WriteFile("out.journal", printed.out);
  const CommandResult r =
      RunCommand({"hledger", "-f", "out.journal", "balance", "Assets:Checking"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("1.00  Assets:Checking"), std::string::npos) << r.out;

  // An amount the cents would not give back keeps the fewest decimals that do, never in
  // exponent form.
  WriteFile("odd.csv", header + "2024-02-01,Withdraw,,Rent,Housing,yes,2888.61987,\r\n" +
                           "2024-02-02,Deposit,,Dust,Gift,no,0.00001,\r\n");
  ASSERT_EQ(Run({"check", "import", "odd.csv", "--data", Data()}).status, 0);
  EXPECT_EQ(Rows().substr(Rows().rfind("2024-02-01")),
            "2024-02-01,Withdraw,,Rent,Housing,yes,-2888.6199,-2887.62\r\n"
            "2024-02-02,Deposit,,Dust,Gift,no,0.00001,-2887.62\r\n");
}

}  // namespace
