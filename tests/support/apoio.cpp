#include "support/apoio.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <ctime>
#include <fcntl.h>
#include <cstring>
#include <unistd.h>

#include "core/uapp.h"

namespace apoio {
namespace {
QString g_raiz;

// After each test Qt is as the test found it: an event loop started then runs until it is ended, with
// no exit of the application left pending nor delivered outside a loop. A test that leaves it otherwise
// fails, and the next test finds Qt as it should.
class QtComoEncontrado : public ::testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (!QCoreApplication::instance()) return;
    QEventLoop laco;
    QTimer::singleShot(0, &laco, [&laco] { laco.exit(1); });
    if (laco.exec() == 1) return;
    ADD_FAILURE() << "o teste deixou o Qt sem laço de eventos: um término da aplicação pendente ou entregue "
                     "fora de um laço (toda janela modal seguinte fecharia na hora)";
    ConsumirTerminoPedido();
  }
};
}  // namespace

void PrepararAmbienteDeTeste() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
}

int RodarTestes() {
  // Accents and a space in every test's folders: data, documents and imports under a name a user may
  // well give a folder. A child test program's root lies inside its parent's, which goes with it.
  const QString pai = qEnvironmentVariable(kVarRaizDoPai);
  const bool dentroDoPai = QDir::isAbsolutePath(pai) && QFileInfo(pai).isDir();
  QTemporaryDir raiz((dentroDoPai ? pai : QDir::tempPath()) + QStringLiteral("/Eleição de teste-XXXXXX"));
  DefinirRaizTeste(raiz.path());
  qputenv(kVarRaizDoPai, QFile::encodeName(raiz.path()));
  ::testing::UnitTest::GetInstance()->listeners().Append(new QtComoEncontrado);
  return RUN_ALL_TESTS();
}

void ConsumirTerminoPedido() {
  // A run of the application's own loop clears Qt's "quit now" mark; the pending exit (or, with none,
  // this timer) ends it, and a timer not fired goes with its guard.
  QObject guarda;
  QTimer::singleShot(0, &guarda, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  LimparTerminoPedido();
}

void DefinirRaizTeste(const QString& raiz) {
  g_raiz = raiz;
  QDir(raiz).mkpath(QStringLiteral("data"));
  QDir(raiz).mkpath(QStringLiteral("state"));
  QDir(raiz).mkpath(QStringLiteral("run"));
  QFile::setPermissions(raiz + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("XDG_DATA_HOME", (raiz + QStringLiteral("/data")).toUtf8());
  qputenv("XDG_STATE_HOME", (raiz + QStringLiteral("/state")).toUtf8());
  qputenv("XDG_RUNTIME_DIR", (raiz + QStringLiteral("/run")).toUtf8());
  qputenv("HOME", raiz.toUtf8());
}

QString RaizTeste() { return g_raiz; }

QString NovaPasta(const QString& nome) {
  const QString p = g_raiz + QLatin1Char('/') + nome + QLatin1Char('-') +
                    QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
  QDir().mkpath(p);
  return p;
}

QString NovoXdgData() {
  const QString p = NovaPasta(QStringLiteral("xdgdata"));
  qputenv("XDG_DATA_HOME", p.toUtf8());
  return p;
}

FusoNoTeste::FusoNoTeste(const char* fuso) : tinha_(qEnvironmentVariableIsSet("TZ")), anterior_(qgetenv("TZ")) {
  qputenv("TZ", fuso);
  tzset();
}

FusoNoTeste::~FusoNoTeste() {
  if (tinha_) qputenv("TZ", anterior_);
  else qunsetenv("TZ");
  tzset();
}

void DialogosGravados::Mensagem(const QString& l1, const QString& l2, const QString& l3) {
  linhas.push_back({QStringLiteral("mensagem"), {l1, l2, l3}});
}
int DialogosGravados::Confirmar(const QString& l1, const QString& l2, const QString& l3) {
  linhas.push_back({QStringLiteral("confirmar"), {l1, l2, l3}});
  if (respostas.empty()) return 2;
  const int r = respostas.front();
  respostas.erase(respostas.begin());
  return r;
}
void DialogosGravados::Aviso(const QString& titulo, const QString& texto) {
  linhas.push_back({QStringLiteral("aviso"), {titulo, texto}});
}
void DialogosGravados::MostrarProgresso(const QString& l1, const QString& l2, const QString& l3) {
  linhas.push_back({QStringLiteral("progresso"), {l1, l2, l3}});
}
void DialogosGravados::AtualizarProgresso(const QString& l1, const QString& l2, const QString& l3) {
  linhas.push_back({QStringLiteral("atualizar"), {l1, l2, l3}});
}
void DialogosGravados::FecharProgresso() { linhas.push_back({QStringLiteral("fechar"), {}}); }
void DialogosGravados::MostrarErro(const QString& texto) {
  linhas.push_back({QStringLiteral("erro"), {texto}});
}
int DialogosGravados::Contar(const QString& tipo) const {
  int n = 0;
  for (const auto& l : linhas) n += (l.tipo == tipo);
  return n;
}
bool DialogosGravados::Mostrou(const QString& tipo, const QString& fragmento) const {
  for (const auto& l : linhas)
    if (l.tipo == tipo)
      for (const auto& t : l.textos)
        if (t.contains(fragmento)) return true;
  return false;
}

DialogosNoTeste::DialogosNoTeste() { DefinirDialogos(&d); }
DialogosNoTeste::~DialogosNoTeste() { DefinirDialogos(nullptr); }

EncerrarLanca::EncerrarLanca() {
  DefinirGanchoEncerrar([](int codigo) { throw EncerramentoProcesso{codigo}; });
}
EncerrarLanca::~EncerrarLanca() { DefinirGanchoEncerrar(nullptr); }

void ExecutarEsteTesteNoFilho(const char* filtro) {
  const int nulo = ::open("/dev/null", O_WRONLY);
  if (nulo >= 0) {
    ::dup2(nulo, 1);
    ::dup2(nulo, 2);
  }
  // No allocation here: the parent may have had other threads when it forked.
  char opcao[256] = "--gtest_filter=";
  std::strncat(opcao, filtro, sizeof opcao - std::strlen(opcao) - 1);
  char exe[] = "/proc/self/exe";
  char* argv[] = {exe, opcao, nullptr};
  ::execv("/proc/self/exe", argv);
  _exit(127);
}

}  // namespace apoio
