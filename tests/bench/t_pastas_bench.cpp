// The bench's own run: each area on temporary folders of its own in the system's temporary folder,
// gone when the area returns, and the figures on stdout apart from Qt's messages.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

#include "bench/apoio_bench.h"
#include "bench/registro.h"
#include "core/upastas.h"
#include "support/apoio.h"
#include "support/banco_teste.h"

namespace {

struct TVisto {
  QString dados, estado, execucao;
  bool banco = false;
};
std::vector<TVisto> g_vistos;

// An area as the real ones are: it opens the program's data module where the variables point.
int AreaComBanco() {
  TVisto v{qEnvironmentVariable("XDG_DATA_HOME"), qEnvironmentVariable("XDG_STATE_HOME"),
           qEnvironmentVariable("XDG_RUNTIME_DIR")};
  std::unique_ptr<TDtm> dtm;
  apoio::AbrirBanco(dtm);
  v.banco = QFile::exists(PastaDados + QStringLiteral("data.crv"));
  dtm.reset();
  Dtm = nullptr;
  g_vistos.push_back(v);
  return 0;
}
const TRegistroBench kPrimeira("primeira", &AreaComBanco);
const TRegistroBench kSegunda("segunda", &AreaComBanco);

// While alive, the named variable holds valor; its former value comes back when it goes.
class VariavelNoTeste {
 public:
  VariavelNoTeste(const char* nome, const QString& valor)
      : nome_(nome), tinha_(qEnvironmentVariableIsSet(nome)), antes_(qgetenv(nome)) {
    qputenv(nome, valor.toUtf8());
  }
  ~VariavelNoTeste() {
    if (tinha_) qputenv(nome_, antes_);
    else qunsetenv(nome_);
  }

 private:
  const char* nome_;
  bool tinha_;
  QByteArray antes_;
};

QStringList Conteudo(const QString& pasta) {
  return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST(PastasBench, CadaAreaNaSuaPastaTemporariaRemovidaAoFim) {
  const QString temporaria = apoio::NovaPasta(QStringLiteral("tmp"));
  const QString corrente = apoio::NovaPasta(QStringLiteral("corrente"));
  const QString antesDados = qEnvironmentVariable("XDG_DATA_HOME");
  const QString antesEstado = qEnvironmentVariable("XDG_STATE_HOME");
  const QString antesExecucao = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const QString antesPasta = PastaDados;
  const QString antesCorrente = QDir::currentPath();
  int falhas = -1;
  {
    VariavelNoTeste tmp("TMPDIR", temporaria);
    ASSERT_TRUE(QDir::setCurrent(corrente));
    g_vistos.clear();
    falhas = RodarBenchsRegistrados();
    QDir::setCurrent(antesCorrente);
  }
  EXPECT_EQ(falhas, 0);
  ASSERT_EQ(g_vistos.size(), 2u);
  for (const TVisto& v : g_vistos) {
    SCOPED_TRACE(v.dados.toStdString());
    EXPECT_TRUE(v.dados.startsWith(temporaria + QStringLiteral("/ciranduvel-bench-"))) << temporaria.toStdString();
    const QString raiz = v.dados.left(v.dados.lastIndexOf(QLatin1Char('/')));
    EXPECT_EQ(v.dados, raiz + QStringLiteral("/data"));
    EXPECT_EQ(v.estado, raiz + QStringLiteral("/state"));
    EXPECT_EQ(v.execucao, raiz + QStringLiteral("/run"));
    EXPECT_TRUE(v.banco);
  }
  EXPECT_NE(g_vistos[0].dados.toStdString(), g_vistos[1].dados.toStdString());
  // Nothing is left, neither in the temporary folder nor in the folder the run started from.
  EXPECT_EQ(Conteudo(temporaria).join(QLatin1Char(' ')).toStdString(), "");
  EXPECT_EQ(Conteudo(corrente).join(QLatin1Char(' ')).toStdString(), "");
  EXPECT_EQ(qEnvironmentVariable("XDG_DATA_HOME").toStdString(), antesDados.toStdString());
  EXPECT_EQ(qEnvironmentVariable("XDG_STATE_HOME").toStdString(), antesEstado.toStdString());
  EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString(), antesExecucao.toStdString());
  EXPECT_EQ(PastaDados.toStdString(), antesPasta.toStdString());
}

// What a file descriptor of this process receives while alive (stdout or stderr), read at the end.
class Captura {
 public:
  explicit Captura(int fd) : fd_(fd), arquivo_(apoio::NovaPasta(QStringLiteral("captura")) + QStringLiteral("/saida")) {
    std::fflush(nullptr);
    salvo_ = ::dup(fd_);
    const int novo = ::open(QFile::encodeName(arquivo_).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(novo, fd_);
    ::close(novo);
  }
  QString Terminar() {
    std::fflush(nullptr);
    ::dup2(salvo_, fd_);
    ::close(salvo_);
    QFile f(arquivo_);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

 private:
  int fd_, salvo_ = -1;
  QString arquivo_;
};

TEST(PastasBench, MensagensDoQtForaDosNumeros) {
  Captura saida(1), erros(2);
  const QtMessageHandler anterior = SepararMensagensQt();
  for (int i = 0; i < 3; ++i) qWarning("This plugin does not support raise()");
  qWarning("This plugin does not support propagateSizeHints()");
  std::printf("numero_ms: 1.5\n");
  qWarning("outra mensagem");
  std::printf("outro_ms: 2\n");
  qInstallMessageHandler(anterior);
  const QString naSaida = saida.Terminar();
  const QString nosErros = erros.Terminar();
  EXPECT_EQ(naSaida.toStdString(), "numero_ms: 1.5\noutro_ms: 2\n");
  EXPECT_EQ(nosErros.toStdString(), "qt: outra mensagem\n");
}

}  // namespace
