// Linked into the test programs whose layers hold the web-service client (admin and online): no test
// reaches the site the build names in CIRANDUVEL_URL_SITE, whatever it is. Before the first test
// UrlSite is empty; a test that needs a web service starts its own on 127.0.0.1 and names it with
// apoio::SiteNoTeste for its own lifetime. A test that leaves any site set fails.
#include <gtest/gtest.h>

#include "online/ubridge.h"
#include "support/apoio_online.h"

namespace {

bool SemSite() { return UrlSiteDefinidaNoTeste() && UrlSite().isEmpty(); }

class SemSiteDaCompilacao : public ::testing::Environment {
 public:
  void SetUp() override { apoio::SemSiteDaCompilacao(); }
};

class SiteDeixadoPeloTeste : public ::testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (SemSite()) return;
    ADD_FAILURE() << "o teste deixou o site \"" << UrlSite().toStdString() << "\" no lugar de nenhum";
    apoio::SemSiteDaCompilacao();
  }
};

[[maybe_unused]] ::testing::Environment* const g_semSite = ::testing::AddGlobalTestEnvironment(new SemSiteDaCompilacao);
[[maybe_unused]] const bool g_vigia = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new SiteDeixadoPeloTeste);
  return true;
}();

TEST(AmbienteDeTeste, SiteDaCompilacaoNaoChegaAosTestes) {
  EXPECT_TRUE(UrlSiteDefinidaNoTeste());
  EXPECT_EQ(UrlSite().toStdString(), "");
  EXPECT_EQ(ApiUrl(QStringLiteral("ping")).toStdString(), "/wp-json/ciranduvel/v1/ping");
  {
    apoio::SiteNoTeste local(QStringLiteral("https://127.0.0.1:1/"));
    EXPECT_EQ(UrlSite().toStdString(), "https://127.0.0.1:1");
  }
  // The test's own service gone: no site again, not the build's.
  EXPECT_TRUE(SemSite()) << UrlSite().toStdString();
}

}  // namespace
