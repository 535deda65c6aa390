// Secrecy of the vote: a session of valid votes, one of blank votes and one of null votes leave the
// same log lines, the same session file and the same poll-worker texts, but for ids and times.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <map>

#include "core/upontos.h"
#include "t_urna_apoio.h"

using namespace urna_teste;

namespace {

struct Rastro {
  QStringList log, arquivo, operador;
};

QString Mascarar(QString t, const QString& sessao) {
  if (!sessao.isEmpty()) t.replace(sessao, QStringLiteral("<sessao>"));
  t.replace(QRegularExpression(QStringLiteral("data_hora=[^\\n]*")), QStringLiteral("data_hora=<hora>"));
  return t;
}

}  // namespace

class UrnaSigilo : public Urna {
 protected:
  // One whole session of one kind of vote by a new voter of group 1.
  Rastro Sessao(const std::function<void(int)>& votar) {
    const qint64 eleitor = NovoEleitor(QStringLiteral("Votante"), QString::number(++docs_), grupo1);
    dtm->E(QStringLiteral("DELETE FROM log_local"));
    Rastro r;
    QStringList brutos;
    DefinirGanchoPonto([&](const char* p) {
      if (std::string(p) != "ini.antes_de_renomear") return;
      // The writer's temporary file, complete, beside the state file.
      const QDir pasta = QFileInfo(CaminhoEstadoUrna()).dir();
      for (const QString& t : pasta.entryList({QStringLiteral(".crv-*.tmp")}, QDir::Files | QDir::Hidden)) {
        QFile f(pasta.filePath(t));
        if (f.open(QIODevice::ReadOnly)) brutos << QString::fromUtf8(f.readAll());
      }
    });
    op.trilha.clear();
    Liberar(eleitor);
    const QString sessao = ctrl->SessaoId();
    for (int i = 0; i < 4; ++i) votar(i);
    DefinirGanchoPonto(nullptr);
    EXPECT_FALSE(ctrl->SessaoAberta());
    for (const QString& b : brutos) r.arquivo << Mascarar(b, sessao);
    // What the poll worker sees: each label's text as it changes (a text written again unchanged
    // shows nothing new); totals and group counts as events.
    std::map<QString, QString> tela;
    for (const QString& t : op.trilha) {
      const QString rotulo = t.section(QLatin1Char(' '), 0, 0);
      if (rotulo == QLatin1String("total") || rotulo == QLatin1String("voto")) {
        r.operador << t;
        continue;
      }
      if (tela[rotulo] != t) {
        tela[rotulo] = t;
        r.operador << t;
      }
    }
    dtm->P(QStringLiteral("SELECT evento_tecnico, detalhe_humano FROM log_local ORDER BY id_log"));
    while (!dtm->Query.Eof()) {
      r.log << Mascarar(dtm->Query.Field(0).AsString() + QStringLiteral(" / ") + dtm->Query.Field(1).AsString(), sessao);
      dtm->Query.Next();
    }
    dtm->Query.Close();
    return r;
  }
  int docs_ = 500;
};

// On both ballots: the classic one sends its digits; the cards one sends the choice of a card, and
// a null there is a confirmed number that no candidate has (a candidate gone since the cards were built).
TEST_F(UrnaSigilo, ValidoBrancoENuloDeixamOMesmoRastro) {
  AbrirUrna(true);
  const char* validos[] = {"10", "20", "30", "11"};
  const char* nulos[] = {"99", "98", "97", "96"};
  for (const int modo : {0, 1}) {
    SCOPED_TRACE(modo == 0 ? "clássica" : "cartões");
    vot.modoTela = modo;
    auto escolher = [&](const char* numero) {
      if (modo == 0) {
        Votar(QString::fromLatin1(numero));
        return;
      }
      vot.eventos.OnEscolhido();
      ctrl->ConfirmarVotoControlador(QString::fromLatin1(numero));
    };
    const qint64 antes = Votos();
    const Rastro valido = Sessao([&](int i) { escolher(validos[i]); });
    const Rastro branco = Sessao([&](int) {
      Branco();
      Confirmar();
    });
    const Rastro nulo = Sessao([&](int i) { escolher(nulos[i]); });
    EXPECT_EQ(Votos() - antes, 12);
    ASSERT_FALSE(valido.log.isEmpty());
    ASSERT_EQ(valido.arquivo.size(), 7);  // release, session start and after each of the four votes (+ next position)
    auto texto = [](const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); };
    EXPECT_EQ(texto(valido.log), texto(branco.log));
    EXPECT_EQ(texto(valido.log), texto(nulo.log));
    EXPECT_EQ(texto(valido.arquivo), texto(branco.arquivo));
    EXPECT_EQ(texto(valido.arquivo), texto(nulo.arquivo));
    EXPECT_EQ(texto(valido.operador), texto(branco.operador));
    EXPECT_EQ(texto(valido.operador), texto(nulo.operador));
    // Every choice waited for its confirmation in the same state.
    EXPECT_EQ(valido.log.filter(QStringLiteral("urna.estado | confirmacao")).size(), 4);
    // No line tells a type, a digit count or a number.
    for (const QString& l : valido.log + branco.log + nulo.log) {
      EXPECT_FALSE(l.contains(QStringLiteral("tipo="))) << l.toStdString();
      EXPECT_FALSE(l.contains(QStringLiteral("digitos="))) << l.toStdString();
      for (const char* n : {"10", "20", "30", "11", "99", "98", "97", "96"})
        EXPECT_FALSE(l.contains(QStringLiteral("=") + QString::fromLatin1(n) + QLatin1Char(' '))) << l.toStdString();
    }
    EXPECT_EQ(valido.log.filter(QStringLiteral("urna.voto.confirmar")).size(), 4);
  }
  EXPECT_EQ(Linhas().filter(QStringLiteral(":branco:")).size(), 8);
}
