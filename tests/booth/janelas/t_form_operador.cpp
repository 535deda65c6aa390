// The poll-worker window: captions, the document look-up, the group statistics (read from the
// database when the panel is filled or the group changes, then followed in memory vote by vote), the
// release button, the close that is always refused, the strip and the docked layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "booth/janelas/uformoperador.h"
#include "booth/janelas/uformvotacao.h"
#include "core/ucontexto.h"
#include "core/udat.h"
#include "core/udialogo.h"
#include "support/apoio.h"
#include "support/banco_teste.h"
#include "t_cedula_apoio.h"

namespace {

// ---- Without a database ----

TEST(FormOperador, TextosDoEstado) {
  const std::pair<int, const char*> casos[] = {
      {0, "AGUARDANDO (FIM)"}, {1, "AGUARDANDO DOCUMENTO"}, {2, "LIBERADO"}, {3, "DIGITANDO"},
      {4, "CONFIRMAÇÃO"},      {5, "CONCLUÍDO"},            {6, "SUSPENSO"}, {7, "DESCONHECIDO"},
      {-1, "DESCONHECIDO"},
  };
  Atual.VotacaoAtualId = 0;
  TFormOperador f;
  for (const auto& [estado, texto] : casos) {
    EXPECT_EQ(TFormOperador::TextoEstadoOperador(estado), QString::fromUtf8(texto));
    f.MostrarEstado(estado);
    EXPECT_EQ(f.Lvotacao->text(), QString::fromUtf8(texto));
  }
}

TEST(FormOperador, FormatosDosMostrar) {
  Atual.VotacaoAtualId = 0;
  TFormOperador f;
  f.MostrarPosicao(2, 3, 1, 4);
  EXPECT_EQ(f.Lvotoatual->text(), QStringLiteral("Cargo 2/3  •  Voto 1/4"));
  const std::pair<qint64, const char*> duracoes[] = {
      {0, " | 0h 0m "}, {59, " | 0h 0m "}, {3725, " | 1h 2m "}, {-40, " | 0h 0m "}, {90061, " | 25h 1m "}};
  for (const auto& [s, t] : duracoes) {
    f.MostrarDuracao(s);
    EXPECT_EQ(f.Lduracao->text(), QString::fromUtf8(t)) << s;
  }
  const std::tuple<const char*, const char*, const char*> sessoes[] = {
      {"DIGITANDO", "Presidência", "| Sessão: DIGITANDO • Presidência"},
      {"  LIBERADO ", "", "| Sessão: LIBERADO • --"},
      {"", "  Conselho  ", "| Sessão: -- • Conselho"},
      {"", "", "| Sessão: -- • --"},
  };
  for (const auto& [e, c, t] : sessoes) {
    f.MostrarSessao(QString::fromUtf8(e), QString::fromUtf8(c));
    EXPECT_EQ(f.Lsessao->text(), QString::fromUtf8(t));
  }
  f.MostrarContagemAuto(true, 4);
  EXPECT_FALSE(f.Lauto->isHidden());
  EXPECT_EQ(f.Lauto->text(), QStringLiteral("⏳  Auto: 4s"));
  f.MostrarContagemAuto(true, -2);
  EXPECT_EQ(f.Lauto->text(), QStringLiteral("⏳  Auto: 0s"));
  f.MostrarContagemAuto(false, 4);
  EXPECT_TRUE(f.Lauto->isHidden());
  EXPECT_TRUE(f.Lauto->text().isEmpty());
  f.MostrarTotalVotos(1234567);
  EXPECT_EQ(f.Lvotos->text(), QStringLiteral("1234567"));
  f.MostrarStatus(QStringLiteral("Aguardando liberação."));
  EXPECT_EQ(f.PStatus->text(), QStringLiteral("Aguardando liberação."));
}

TEST(FormOperador, LerDataHora) {
  apoio::FusoNoTeste fuso("America/Sao_Paulo");
  const std::pair<const char*, const char*> casos[] = {
      {"2026-12-16 09:05:07", "16/12/2026 09:05"},
      {"2026-12-16 09:05:07.250", "16/12/2026 09:05"},  // fractions after the seconds
      {"2026-12-16 23:59:59", "16/12/2026 23:59"},
      // Shown as stored: midnight of the day Brazil's 2018 summer time began does not exist locally.
      {"2018-11-04 00:30:00", "04/11/2018 00:30"},
      {"2026-12-16 xx:05:07", "16/12/2026 00:05"},  // non-numbers count as 0
      {"2026-12-16 09:05", "--"},                   // no seconds
      {"2026-12-16T09:05:07", "--"},
      {"16/12/2026 09:05:07", "--"},
      {"2026/12/16 09:05:07", "--"},
      {"2026-02-30 10:00:00", "--"},
      {"2026-12-16 25:00:00", "--"},
      {"2026-12-16 10:61:00", "--"},
      {"0000-12-16 09:05:07", "--"},
      {"2026-00-16 09:05:07", "--"},
      {"2026-12-00 09:05:07", "--"},
      {"", "--"},
  };
  for (const auto& [texto, esperado] : casos) {
    EXPECT_EQ(TFormOperador::TextoDataHora(QString::fromLatin1(texto)), QString::fromUtf8(esperado)) << texto;
    QDateTime dt;
    EXPECT_EQ(TFormOperador::LerDataHora(QString::fromLatin1(texto), dt), QString::fromUtf8(esperado) != "--")
        << texto;
  }
}

TEST(FormOperador, FecharPelaMaoRecusado) {
  Atual.VotacaoAtualId = 0;
  TFormOperador f;
  f.show();
  EXPECT_FALSE(f.close());
  EXPECT_TRUE(f.isVisible());
  f.Ocultar();
  EXPECT_FALSE(f.Visivel());
  f.Mostrar();
  EXPECT_TRUE(f.Visivel());
  f.Fechar();
  EXPECT_FALSE(f.isVisible());
}

TEST(FormOperador, BotoesDoMouse) {
  Atual.VotacaoAtualId = 0;
  TFormOperador f;
  QStringList log;
  TEventosOperador ev;
  ev.OnLiberar = [&] { log << QStringLiteral("liberar"); };
  ev.OnEncerrar = [&] { log << QStringLiteral("encerrar"); };
  ev.OnSuspender = [&] { log << QStringLiteral("suspender"); };
  f.VincularEventos(ev);
  f.MostrarPainelDispositivo(2);
  f.ArranjarFaixa();
  f.resize(1024, 100);
  f.show();
  EXPECT_EQ(f.Burnavotar->toolTip(), QStringLiteral("Libera o voto"));
  EXPECT_EQ(f.burnaencerrar->toolTip(), QStringLiteral("Feche a tela da urna"));
  EXPECT_EQ(f.burnasuspender->toolTip(), QStringLiteral("Suspenda a votação do eleitor"));
  EXPECT_EQ(f.Burnavotar->height(), 30);
  // Without identification LIBERAR fires at once.
  QTest::mouseClick(f.Burnavotar, Qt::LeftButton);
  QTest::mouseClick(f.burnasuspender, Qt::LeftButton);
  QTest::mouseClick(f.burnaencerrar, Qt::LeftButton);
  EXPECT_EQ(log.join(QLatin1Char(',')), QStringLiteral("liberar,suspender,encerrar"));
  EXPECT_EQ(f.Lmsgeleitor->text(), QStringLiteral("Pronto para liberar voto"));
  // With identification and nobody selected it only asks for the document.
  f.SetIdentificaEleitor(true);
  EXPECT_FALSE(f.Burnavotar->isEnabled());
  log.clear();
  f.BurnavotarClick();
  EXPECT_TRUE(log.isEmpty());
  EXPECT_EQ(f.Lmsgeleitor->text(), QStringLiteral("Informe o documento e pressione ENTER"));
  EXPECT_EQ(f.window()->focusWidget(), f.Edoc);
  f.PedirDocumento();
  EXPECT_EQ(f.Lmsgeleitor->text(), QStringLiteral("Informe o documento e pressione ENTER"));
}

// ---- Arrangement ----

struct Retangulos {
  static bool Sobrepoe(const QRect& a, const QRect& b) { return a.intersects(b); }
};

TEST(FormOperador, FaixaCabeEm1024) {
  Atual.VotacaoAtualId = 0;
  for (int dispositivo : {0, 1, 2}) {
    for (bool identifica : {false, true}) {
      TFormOperador f;
      f.MostrarPainelDispositivo(dispositivo);
      f.SetIdentificaEleitor(identifica);
      f.ArranjarFaixa();
      f.setGeometry(0, 668, 1024, 100);
      f.show();
      QApplication::processEvents();
      EXPECT_TRUE(f.windowFlags().testFlag(Qt::FramelessWindowHint));
      EXPECT_TRUE(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
      EXPECT_EQ(f.height(), 100);
      EXPECT_TRUE(f.Ptela->isHidden());
      std::vector<QWidget*> visiveis;
      for (QWidget* p : {f.Pteclado, f.Pnum, f.Pmouse, static_cast<QWidget*>(f.PStatus), f.Peleitor, f.Pgrupo})
        if (p->isVisible()) visiveis.push_back(p);
      ASSERT_EQ(visiveis.size(), identifica ? 4u : 2u);
      const QString quadro = QStringLiteral("disp %1 ident %2").arg(dispositivo).arg(identifica);
      for (size_t i = 0; i < visiveis.size(); ++i) {
        QWidget* p = visiveis[i];
        const QRect g = p->geometry();
        EXPECT_TRUE(f.rect().contains(g)) << p->objectName().toStdString() << " " << quadro.toStdString();
        EXPECT_EQ(g.height(), 100);
        EXPECT_GE(g.width(), p->minimumSizeHint().width()) << p->objectName().toStdString();
        if (i > 0) {
          EXPECT_GE(g.left(), visiveis[i - 1]->geometry().right()) << p->objectName().toStdString();  // side by side
          EXPECT_FALSE(Retangulos::Sobrepoe(g, visiveis[i - 1]->geometry()));
        }
        // Every control of the panel is inside it.
        for (QWidget* c : p->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
          if (!c->isVisible()) continue;
          EXPECT_TRUE(p->rect().contains(c->geometry()))
              << c->objectName().toStdString() << " in " << p->objectName().toStdString();
        }
      }
      // The three buttons are whole, and so are their icons inside the buttons' style.
      if (dispositivo == 2) {
        for (QPushButton* b : {f.Burnavotar, f.burnaencerrar, f.burnasuspender}) {
          EXPECT_TRUE(f.Pmouse->rect().contains(b->geometry())) << b->objectName().toStdString();
          QStyleOptionButton o;
          o.initFrom(b);
          o.iconSize = b->iconSize();
          const QRect conteudo = b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b);
          EXPECT_GE(conteudo.width(), b->iconSize().width()) << b->objectName().toStdString();
          EXPECT_GE(conteudo.height(), b->iconSize().height()) << b->objectName().toStdString();
        }
      }
    }
  }
}

TEST(FormOperador, EncaixadoGrupoAbaixoDoEleitor) {
  Atual.VotacaoAtualId = 0;
  QWidget principal;
  auto* lay = new QVBoxLayout(&principal);
  auto* pnlOperador = new QWidget(&principal);
  lay->addWidget(pnlOperador);
  new QVBoxLayout(pnlOperador);
  auto* f = new TFormOperador;
  f->MostrarPainelDispositivo(1);
  f->SetIdentificaEleitor(true);
  f->setParent(pnlOperador);
  pnlOperador->layout()->addWidget(f);
  QPixmap logo(20, 20);
  logo.fill(Qt::red);
  f->ArranjarEncaixado(CorAzul, logo, QStringLiteral("Escola Estadual"));
  principal.resize(1366, 720);
  principal.show();
  QApplication::processEvents();
  EXPECT_FALSE(f->Ptela->isHidden());
  EXPECT_FALSE(f->Ifundo->isHidden());
  EXPECT_EQ(f->Linst->text(), QStringLiteral("Escola Estadual"));
  EXPECT_FALSE(f->IlogoP->pixmap().isNull());
  EXPECT_EQ(f->IlogoP->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
  EXPECT_EQ(f->palette().color(QPalette::Window), CorParaQColor(CorAzul));
  const QRect tela = f->Ptela->geometry(), status = f->PStatus->geometry();
  const QRect ajuda = f->Pnum->geometry(), eleitor = f->Peleitor->geometry(), grupo = f->Pgrupo->geometry();
  EXPECT_EQ(status.top(), tela.top() + 100);
  EXPECT_EQ(status.left(), tela.left());
  EXPECT_EQ(ajuda.top(), status.top() + 100);
  EXPECT_EQ(eleitor.top(), status.top() + 200);
  EXPECT_EQ(grupo.top(), eleitor.bottom() + 1);
  for (const QRect& r : {ajuda, eleitor, grupo}) EXPECT_NEAR(r.center().x(), status.center().x(), 1);
  for (const QRect& r : {tela, status, ajuda, eleitor, grupo}) EXPECT_TRUE(f->rect().contains(r));
  EXPECT_TRUE(f->Pteclado->isHidden());
  EXPECT_TRUE(f->Pmouse->isHidden());
}

// ---- With a database ----

class OperadorBanco : public ::testing::Test {
 protected:
  void SetUp() override {
    DefinirDialogos(&dialogos.d);
    apoio::NovoBanco(dtm);
    TDtm& d = *dtm;
    d.E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status, identifica_eleitor) "
                       "VALUES ('u-1', 'Grêmio', 1, 1)"));
    idv = d.Query.UltimoIdInserido();
    d.E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status) VALUES ('u-2', 'Outra', 1)"));
    outra = d.Query.UltimoIdInserido();
    cargo = Inserir(QStringLiteral("INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, "
                                   "ordem_exibicao, repetir) VALUES (:v, 'Presidência', 2, 1, 1, 1, 0)"),
                    {{QStringLiteral("v"), idv}});
    professores = Grupo(idv, QStringLiteral("Professores"));
    alunos = Grupo(idv, QStringLiteral("alunos"));
    etica = Grupo(idv, QStringLiteral("Ética"));
    const qint64 deOutra = Grupo(outra, QStringLiteral("Zeladoria"));
    ana = Eleitor(idv, QStringLiteral("Ana Lúcia"), QStringLiteral("123"), alunos, 0);
    Eleitor(idv, QStringLiteral("Bruno"), QStringLiteral("456"), professores, 1);
    Eleitor(idv, QStringLiteral("Carla"), QStringLiteral("789"), alunos, 0);
    Eleitor(outra, QStringLiteral("Davi"), QStringLiteral("555"), deOutra, 0);
    Voto(alunos, QStringLiteral("2026-12-16 08:10:00"));
    Voto(alunos, QStringLiteral("2026-12-16 09:45:30"));
    Voto(professores, QStringLiteral("2026-12-16 08:00:05"));
    Atual.VotacaoAtualId = 0;
    f = std::make_unique<TFormOperador>();
    f->SetIdVotacao(idv);
    f->resize(1024, 100);
    f->show();
    dialogos.d.linhas.clear();  // the database's start-up box
  }
  void TearDown() override {
    FalharChamadaDoBanco(0);
    f.reset();
    apoio::FecharBanco(dtm);
    DefinirDialogos(nullptr);
  }

  qint64 Inserir(const QString& sql, const TParametros& p) {
    dtm->E(sql, p);
    return dtm->Query.UltimoIdInserido();
  }
  qint64 Grupo(qint64 v, const QString& nome) {
    return Inserir(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, :n, 1)"),
                   {{QStringLiteral("v"), v}, {QStringLiteral("n"), nome}});
  }
  qint64 Eleitor(qint64 v, const QString& nome, const QString& doc, qint64 g, int votou) {
    return Inserir(QStringLiteral("INSERT INTO eleitor (id_votacao, nome, documento, votou, id_grupo) "
                                  "VALUES (:v, :n, :d, :vt, :g)"),
                   {{QStringLiteral("v"), v}, {QStringLiteral("n"), nome}, {QStringLiteral("d"), doc},
                    {QStringLiteral("vt"), votou}, {QStringLiteral("g"), g}});
  }
  void Voto(qint64 g, const QString& quando) {
    Inserir(QStringLiteral("INSERT INTO voto (id_votacao, id_grupo, id_cargo, ordem_slot, tipo_voto, data_hora) "
                           "VALUES (:v, :g, :c, 1, 'branco', :h)"),
            {{QStringLiteral("v"), idv}, {QStringLiteral("g"), g}, {QStringLiteral("c"), cargo}, {QStringLiteral("h"), quando}});
  }
  // The voter of the document looked up as the poll worker does it.
  static void Selecionar(TFormOperador& op, const QString& doc) {
    op.LimparEleitorSelecionado();
    QTest::keyClicks(op.Edoc, doc);
    QTest::keyClick(op.Edoc, Qt::Key_Return);
    ASSERT_TRUE(op.EleitorSelecionado());
    QCoreApplication::processEvents();
  }
  // The name's label shows it fitted to its box (cedula::TextoCabeNaCaixa) at 7 points or more, and the
  // box stays in its panel, clear of the field, the group and the message lines.
  static void CaixaDoNomeNoPainel(const TFormOperador& op, const QString& nome) {
    const QLabel* l = op.Cnome;
    cedula::TextoCabeNaCaixa(l, nome, l->contentsRect().width(), 7);
    EXPECT_TRUE(op.Peleitor->rect().contains(l->geometry()));
    for (const QWidget* w : {static_cast<const QWidget*>(op.Cgru), static_cast<const QWidget*>(op.Lmsgeleitor),
                             static_cast<const QWidget*>(op.Edoc)})
      EXPECT_FALSE(l->geometry().intersects(w->geometry())) << w->objectName().toStdString();
    EXPECT_GE(op.Lmsgeleitor->height(), 2 * QFontMetrics(op.Lmsgeleitor->font()).lineSpacing());
    EXPECT_TRUE(op.rect().contains(QRect(op.Peleitor->mapTo(&op, QPoint(0, 0)), op.Peleitor->size())));
  }
  void Escolher(qint64 g) { f->Cgrupo->setCurrentIndex(f->Cgrupo->findData(QVariant::fromValue<qint64>(g))); }
  QString Painel() const {
    return QStringLiteral("%1|%2|%3|%4")
        .arg(f->Leleitoresg->text(), f->Lvotosg->text(), f->Lprimeirog->text(), f->Lultimog->text());
  }

  std::unique_ptr<TDtm> dtm;
  apoio::DialogosNoTeste dialogos;
  std::unique_ptr<TFormOperador> f;
  qint64 idv = 0, outra = 0, cargo = 0, professores = 0, alunos = 0, etica = 0, ana = 0;
};

TEST_F(OperadorBanco, BuscaPorDocumento) {
  f->SetIdentificaEleitor(true);
  struct Caso {
    const char* doc;
    const char* mensagem;
    const char* nome;
    const char* grupo;
    bool selecionado, liberar, negrito;
    TColor cor;
  };
  const Caso casos[] = {
      {"123", "Eleitor selecionado. Clique em LIBERAR para votar", "Ana Lúcia", "alunos", true, true, true, CorPrimaria},
      {"456", "ELEITOR JÁ VOTOU", "Bruno", "Professores", false, false, true, CorVermelha},
      {"999", "Eleitor não existe. Digite novamente", "", "", false, false, false, CorTexto},
      {"555", "Eleitor não existe. Digite novamente", "", "", false, false, false, CorTexto},  // other election
      {"0123", "Eleitor não existe. Digite novamente", "", "", false, false, false, CorTexto},  // exact match
      {"", "Digite o documento e pressione ENTER", "", "", false, false, false, CorTexto},
  };
  for (const auto& c : casos) {
    f->Edoc->setText(QString::fromLatin1(c.doc));
    QTest::keyClick(f->Edoc, Qt::Key_Return);
    const std::string q = c.doc;
    EXPECT_EQ(f->Lmsgeleitor->text(), QString::fromUtf8(c.mensagem)) << q;
    EXPECT_EQ(f->Cnome->text(), QString::fromUtf8(c.nome)) << q;
    EXPECT_EQ(f->Cgru->text(), QString::fromUtf8(c.grupo)) << q;
    EXPECT_EQ(f->EleitorSelecionado(), c.selecionado) << q;
    EXPECT_EQ(f->IdEleitorSelecionado(), c.selecionado ? ana : 0) << q;
    EXPECT_EQ(f->Burnavotar->isEnabled(), c.liberar) << q;
    EXPECT_EQ(f->Cnome->font().bold(), c.negrito) << q;
    EXPECT_EQ(f->Cnome->palette().color(QPalette::WindowText), CorParaQColor(c.cor)) << q;
  }
  // Found: the group is the vote's group and the statistics show it; already voted keeps its group.
  f->Edoc->setText(QStringLiteral("123"));
  QTest::keyClick(f->Edoc, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(f->IdGrupoSelecionado(), alunos);
  EXPECT_EQ(f->GrupoEscolhido(), alunos);
  EXPECT_EQ(Painel(), QStringLiteral("2|2|16/12/2026 08:10|16/12/2026 09:45"));
  EXPECT_EQ(f->NomeEleitor(), QStringLiteral("Ana Lúcia"));
  // LIBERAR with a voter: names back to regular, message, the release.
  int liberou = 0;
  TEventosOperador ev;
  ev.OnLiberar = [&] { ++liberou; };
  f->VincularEventos(ev);
  f->BurnavotarClick();
  EXPECT_EQ(liberou, 1);
  EXPECT_EQ(f->Lmsgeleitor->text(), QStringLiteral("Liberado para votar"));
  EXPECT_FALSE(f->Cnome->font().bold());
  // Editing the document drops the selection.
  QTest::keyClick(f->Edoc, Qt::Key_4);
  EXPECT_FALSE(f->EleitorSelecionado());
  EXPECT_EQ(f->IdGrupoSelecionado(), 0);
  EXPECT_FALSE(f->Burnavotar->isEnabled());
  EXPECT_EQ(f->Lmsgeleitor->text(), QStringLiteral("Digite o documento e pressione ENTER"));
  f->Edoc->setText(QStringLiteral("456"));
  QTest::keyClick(f->Edoc, Qt::Key_Return);
  EXPECT_EQ(f->IdGrupoSelecionado(), professores);
  EXPECT_EQ(f->IdEleitorSelecionado(), 0);
  // Only digits, at most 12.
  f->Edoc->clear();
  QTest::keyClicks(f->Edoc, QStringLiteral("12a3-45678901234"));
  EXPECT_EQ(f->Edoc->text(), QStringLiteral("123456789012"));
  // The controller's refusal after a look-up.
  f->MostrarEleitorJaVotou();
  EXPECT_EQ(f->Lmsgeleitor->text(), QStringLiteral("ELEITOR JÁ VOTOU"));
  EXPECT_FALSE(f->Burnavotar->isEnabled());
  // Return to waiting.
  f->LimparEleitorSelecionado();
  EXPECT_TRUE(f->Edoc->text().isEmpty());
  EXPECT_TRUE(f->Cnome->text().isEmpty());
  EXPECT_EQ(f->IdGrupoSelecionado(), 0);
  EXPECT_EQ(f->window()->focusWidget(), f->Edoc);
  EXPECT_EQ(dialogos.d.linhas.size(), 0u);
  for (const auto& l : dialogos.d.linhas) ADD_FAILURE() << l.tipo.toStdString() << " " << l.textos.join(QLatin1Char('|')).toStdString();
}

// A document pasted longer than the field's 12 digits never becomes a 12-digit one (another voter's):
// it is refused whole, the field keeps what it had, and the window's own message line says why, with
// no box over the voter's screen. Enter afterwards finds no one.
TEST_F(OperadorBanco, DocumentoColadoLongoDemaisNuncaViraOutro) {
  const qint64 outro = Eleitor(idv, QStringLiteral("Elias"), QStringLiteral("123456789012"), alunos, 0);
  ASSERT_GT(outro, 0);
  f->SetIdentificaEleitor(true);
  const QString aviso = QStringLiteral("Documento inválido: use de 1 a 12 dígitos, apenas números");
  const struct {
    const char* antes;
    const char* colado;
    const char* esperado;
    bool recusado;
  } casos[] = {
      {"", "1234567890123", "", true},
      {"12", "34567890123", "12", true},
      {"123456789012", "3", "123456789012", true},
      {"", "123456789012", "123456789012", false},
      {"12345678901", "2", "123456789012", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.antes) + " + " + c.colado);
    f->Edoc->setText(QString::fromLatin1(c.antes));
    f->Edoc->end(false);
    f->Edoc->insert(QString::fromLatin1(c.colado));
    EXPECT_EQ(f->Edoc->text(), QString::fromLatin1(c.esperado));
    EXPECT_EQ(f->Lmsgeleitor->text() == aviso, c.recusado) << f->Lmsgeleitor->text().toStdString();
    EXPECT_FALSE(f->EleitorSelecionado());
  }
  f->Edoc->clear();
  f->Edoc->insert(QStringLiteral("1234567890123"));
  QTest::keyClick(f->Edoc, Qt::Key_Return);
  EXPECT_FALSE(f->EleitorSelecionado());
  EXPECT_NE(f->IdEleitorSelecionado(), outro);
  EXPECT_TRUE(f->Cnome->text().isEmpty());
  EXPECT_EQ(dialogos.d.linhas.size(), 0u);
}

// Any edit the field refuses says so on the message line (a document with dots and a dash, a leading
// blank, a spreadsheet cell's line break, a letter, a 13th digit): the field keeps its text, cursor and
// selection and nobody is selected. Enter then judges the document the field shows, as it shows it.
TEST_F(OperadorBanco, DocumentoRecusadoDizPorQueEEnterJulgaOQueOCampoMostra) {
  const qint64 elias = Eleitor(idv, QStringLiteral("Elias Prado"), QStringLiteral("123456789012"), alunos, 0);
  f->SetIdentificaEleitor(true);
  const QString aviso = QStringLiteral("Documento inválido: use de 1 a 12 dígitos, apenas números");
  const QString digite = QStringLiteral("Digite o documento e pressione ENTER");
  const QString naoExiste = QStringLiteral("Eleitor não existe. Digite novamente");
  const struct {
    const char* antes;
    int cursor;
    const char* colado;
    qint64 eleitor;  // selected by Enter afterwards
  } casos[] = {
      {"", 0, "123.456.789-01", 0}, {"", 0, " 123456789012", 0},   {"", 0, "123456789012\n", 0},
      {"", 0, "123456789012\r\n", 0}, {"", 0, "\t123", 0},        {"45", 1, "12a", 0},
      {"4567", 2, "1 2", 0},         {"12345678901", 11, "23", 0}, {"123456789012", 5, "9", elias},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 + [%2]").arg(QLatin1String(c.antes), QLatin1String(c.colado)).toStdString());
    f->LimparEleitorSelecionado();
    f->Edoc->setText(QString::fromLatin1(c.antes));
    f->Edoc->setCursorPosition(c.cursor);
    QGuiApplication::clipboard()->setText(QString::fromLatin1(c.colado));
    f->Edoc->paste();
    EXPECT_EQ(f->Edoc->text(), QString::fromLatin1(c.antes));
    EXPECT_EQ(f->Edoc->cursorPosition(), c.cursor);
    EXPECT_EQ(f->Lmsgeleitor->text(), aviso);
    EXPECT_FALSE(f->EleitorSelecionado());
    EXPECT_FALSE(f->Burnavotar->isEnabled());
    QTest::keyClick(f->Edoc, Qt::Key_Return);
    EXPECT_EQ(f->IdEleitorSelecionado(), c.eleitor);
    EXPECT_EQ(f->EleitorSelecionado(), c.eleitor != 0);
    EXPECT_EQ(f->Cnome->text(), c.eleitor ? QStringLiteral("Elias Prado") : QString());
    EXPECT_EQ(f->Lmsgeleitor->text(), c.eleitor ? QStringLiteral("Eleitor selecionado. Clique em LIBERAR para votar")
                                      : *c.antes ? naoExiste
                                                 : digite);
    EXPECT_EQ(f->Burnavotar->isEnabled(), c.eleitor != 0);
  }
  // A selected text replaced by a refused paste stays selected.
  f->Edoc->setText(QStringLiteral("4567"));
  f->Edoc->setSelection(1, 2);
  f->Edoc->insert(QStringLiteral("-"));
  EXPECT_EQ(f->Edoc->text(), QStringLiteral("4567"));
  EXPECT_EQ(f->Edoc->selectedText(), QStringLiteral("56"));

  // Typed, key by key: after the whole document a stray key the field refuses (a 13th digit, the main
  // block's "+", a blank, a letter) says why and drops the selection; Enter (either one) on the field,
  // unchanged, selects the voter of the document it shows.
  const struct {
    const char* doc;
    Qt::Key tecla;
    qint64 eleitor;
    const char* nome;
  } digitados[] = {
      {"123456789012", Qt::Key_3, elias, "Elias Prado"}, {"123456789012", Qt::Key_Plus, elias, "Elias Prado"},
      {"123", Qt::Key_Plus, ana, "Ana Lúcia"},          {"123", Qt::Key_Space, ana, "Ana Lúcia"},
      {"123", Qt::Key_A, ana, "Ana Lúcia"},             {"123", Qt::Key_Minus, ana, "Ana Lúcia"},
  };
  for (const auto& d : digitados) {
    for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
      SCOPED_TRACE(std::string(d.doc) + " tecla " + std::to_string(d.tecla) + " enter " + std::to_string(enter));
      f->LimparEleitorSelecionado();
      QTest::keyClicks(f->Edoc, QString::fromLatin1(d.doc));
      QTest::keyClick(f->Edoc, Qt::Key_Return);
      ASSERT_EQ(f->IdEleitorSelecionado(), d.eleitor);
      QTest::keyClick(f->Edoc, d.tecla);
      EXPECT_EQ(f->Edoc->text(), QString::fromLatin1(d.doc));
      EXPECT_EQ(f->Lmsgeleitor->text(), aviso);
      EXPECT_FALSE(f->EleitorSelecionado());
      EXPECT_FALSE(f->Burnavotar->isEnabled());
      EXPECT_TRUE(f->Cnome->text().isEmpty());
      QTest::keyClick(f->Edoc, enter, enter == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
      EXPECT_EQ(f->IdEleitorSelecionado(), d.eleitor);
      EXPECT_TRUE(f->EleitorSelecionado());
      EXPECT_TRUE(f->Burnavotar->isEnabled());
      EXPECT_EQ(f->Cnome->text(), QString::fromUtf8(d.nome));
      EXPECT_EQ(f->Lmsgeleitor->text(), QStringLiteral("Eleitor selecionado. Clique em LIBERAR para votar"));
    }
  }
  // A correction the field takes goes on as always.
  QTest::keyClick(f->Edoc, Qt::Key_Backspace);
  EXPECT_EQ(f->Lmsgeleitor->text(), digite);
  EXPECT_FALSE(f->EleitorSelecionado());
  QTest::keyClick(f->Edoc, Qt::Key_Return);
  EXPECT_EQ(f->Lmsgeleitor->text(), naoExiste);
  EXPECT_EQ(dialogos.d.linhas.size(), 0u);
}

// The selected voter's name is what the poll worker checks before releasing: in the strip's narrow box
// it is fitted (smaller, on two lines, "…" only past the smallest size), never cut at the box's edge
// or inside a letter, bold or not; the controller still gets the whole name.
TEST_F(OperadorBanco, NomeDoEleitorCabeNaCaixa) {
  f->SetIdentificaEleitor(true);
  f->MostrarPainelDispositivo(2);  // the strip as the booth shows it: one help panel
  QCoreApplication::processEvents();
  f->setGeometry(0, 668, 1024, 100);
  struct Caso {
    const char* doc;
    const char* nome;
    bool inteiro;  // held whole (no "…")
  };
  const Caso casos[] = {
      {"9001", "Adalberto Nogueira Sampaio", true},
      {"9002", "Odete Quintela Rangel", true},
      {"9003", "Maria Aparecida", true},
      {"9004", "Maximiliano Bartolomeu de Albuquerque Figueiredo Cavalcanti Montenegro", true},
      {"9005", "Wwwwwwwwwwwwwwwwwwwwwwwwww", true},
      // Far longer than a name is stored (only a database written by something else holds it).
      {"9006",
       "Maximiliano Bartolomeu de Albuquerque Figueiredo Cavalcanti Montenegro Maximiliano Bartolomeu de "
       "Albuquerque Figueiredo Cavalcanti Montenegro Maximiliano Bartolomeu de Albuquerque Figueiredo",
       false},
  };
  for (const auto& c : casos) Eleitor(idv, QString::fromUtf8(c.nome), QString::fromLatin1(c.doc), etica, 0);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const QString nome = QString::fromUtf8(c.nome);
    Selecionar(*f, QString::fromLatin1(c.doc));
    EXPECT_EQ(f->NomeEleitor(), nome);
    for (bool negrito : {true, false}) {
      if (!negrito) f->BurnavotarClick();  // released: the name back to regular
      ASSERT_EQ(f->Cnome->font().bold(), negrito);
      const QLabel* l = f->Cnome;
      CaixaDoNomeNoPainel(*f, nome);
      if (c.inteiro) {
        EXPECT_EQ(l->text(), nome);
      } else {
        EXPECT_TRUE(l->text().endsWith(QStringLiteral("…"))) << l->text().toStdString();
        EXPECT_TRUE(nome.startsWith(QString(l->text()).replace(QLatin1Char('\n'), QLatin1Char(' ')).chopped(1)))
            << l->text().toStdString();
      }
    }
  }
}

// Where the strip's texts are read: the strip at 1024 and 1366 (its work area's width) and the docked
// poll-worker window in a main window of either size.
struct TDisposicaoFaixa {
  const char* nome;
  QSize area;  // the strip's work area (its width) or the main window's
  bool encaixado;
};
const TDisposicaoFaixa kDisposicoesFaixa[] = {
    {"faixa 1024", {1024, 700}, false},
    {"faixa 1366", {1366, 728}, false},
    {"encaixado 1366 x 768", {1366, 768}, true},
    {"encaixado 1024 x 664", {1024, 664}, true},
};

// The program's font, as it sets it at start-up (with its fall-backs), while this lives.
struct TFonteDoPrograma {
  QFont antes = QApplication::font();
  TFonteDoPrograma() {
    QFont fonte(QStringLiteral("Liberation Sans"));
    fonte.setPointSize(10);
    fonte.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Color Emoji")});
    QApplication::setFont(fonte);
  }
  ~TFonteDoPrograma() { QApplication::setFont(antes); }
  bool Valida() const { return QFontInfo(QApplication::font()).family() == QStringLiteral("Liberation Sans"); }
};

// The poll-worker window laid out and shown as the booth has it in that place, with voter
// identification and the panel of the device.
void Dispor(TFormOperador& op, QWidget& principal, const TDisposicaoFaixa& d, qint64 idv, int dispositivo) {
  op.SetIdVotacao(idv);
  op.SetIdentificaEleitor(true);
  op.MostrarPainelDispositivo(dispositivo);
  if (d.encaixado) {
    auto* painel = new QVBoxLayout(&principal);
    painel->setContentsMargins(0, 0, 0, 0);
    painel->addWidget(&op);
    op.ArranjarEncaixado(CorAzul, QPixmap(), QStringLiteral("Escola"));
    principal.resize(d.area);
    principal.show();
  } else {
    op.ArranjarFaixa();
    op.setGeometry(0, d.area.height() - 100, d.area.width(), 100);
    op.show();
  }
}

// Every name the program stores (40 characters at most) reads whole where the poll worker checks whom
// he releases: in the strip of the narrowest work area and of a wide one, and docked in the main
// window, in the test's font and in the program's. A word wider than the box by itself goes on in the
// next line rather than being cut.
TEST_F(OperadorBanco, NomeDeQuarentaCaracteresLidoInteiro) {
  QStringList nomes{QStringLiteral("Maria Aparecida Wanderley Queiróz Mourão"),
                    QStringLiteral("WMWMWMWMWM WMWMWMWMWM WMWMWMWMWM WMWMWMW"),
                    QStringLiteral("W WWWWWWWWWWWWWWWWWWWWWWWWWW WWWWWWWWWWW"),
                    QStringLiteral("Josué Gonçalves Magalhães e Assunção"), QStringLiteral("Adalberto Nogueira Sampaio")};
  nomes << cedula::TextosLargos();
  auto documento = [](qsizetype i) { return QString::number(9101 + i); };
  for (qsizetype i = 0; i < nomes.size(); ++i) {
    ASSERT_LE(nomes[i].size(), 40);
    Eleitor(idv, nomes[i], documento(i), etica, 0);
  }
  const TFonteDoPrograma fonte;
  ASSERT_TRUE(fonte.Valida());
  for (const int dispositivo : {0, 2}) {
    for (const TDisposicaoFaixa& d : kDisposicoesFaixa) {
      SCOPED_TRACE(std::string(d.nome) + " dispositivo " + std::to_string(dispositivo));
      QWidget principal;
      TFormOperador op(d.encaixado ? &principal : nullptr);
      Dispor(op, principal, d, idv, dispositivo);
      QApplication::processEvents();
      EXPECT_GE(op.PStatus->width(), op.PStatus->minimumWidth());
      for (qsizetype i = 0; i < nomes.size(); ++i) {
        const QString& nome = nomes[i];
        SCOPED_TRACE(nome.toStdString());
        Selecionar(op, documento(i));
        for (bool negrito : {true, false}) {
          if (!negrito) op.BurnavotarClick();
          ASSERT_EQ(op.Cnome->font().bold(), negrito);
          EXPECT_TRUE(cedula::LeInteiro(op.Cnome->text(), nome)) << op.Cnome->text().toStdString();
          CaixaDoNomeNoPainel(op, nome);
          EXPECT_EQ(op.Cgru->text(), QStringLiteral("Ética"));
        }
      }
    }
  }
}

namespace {

// The label's text as painted: its ink, pixel for pixel, is that of the same lines drawn with room to
// spare in the same font and colours, so nothing of it is cut at the label's edges.
void PintadoInteiro(const QLabel* l) {
  ASSERT_FALSE(l->text().isEmpty());
  const QImage pintada = const_cast<QLabel*>(l)->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QColor fundo = l->palette().color(QPalette::Window);
  const QRect caixa = l->contentsRect();
  QImage livre(caixa.width() + 100, caixa.height() + 100, QImage::Format_RGB32);
  livre.fill(fundo);
  {
    QPainter p(&livre);
    p.setFont(l->font());
    p.setPen(l->palette().color(QPalette::WindowText));
    p.drawText(QRect(0, 0, caixa.width(), livre.height()),
               int(Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip) | (l->wordWrap() ? int(Qt::TextWordWrap) : 0),
               l->text());
  }
  const auto tinta = [&fundo](const QImage& img, QRect& onde) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) != fundo.rgb()) {
          ++n;
          onde |= QRect(x, y, 1, 1);
        }
    return n;
  };
  QRect naCaixa, comFolga;
  const int n = tinta(pintada, naCaixa), esperado = tinta(livre, comFolga);
  ASSERT_GT(esperado, 0);
  EXPECT_NEAR(n, esperado, esperado / 50) << l->objectName().toStdString() << " " << l->text().toStdString();
  EXPECT_NEAR(naCaixa.width(), comFolga.width(), 1) << l->text().toStdString();
  EXPECT_NEAR(naCaixa.height(), comFolga.height(), 1) << l->text().toStdString();
  EXPECT_LE(comFolga.right(), caixa.width() - 1) << l->text().toStdString();
  EXPECT_LE(comFolga.height(), caixa.height()) << l->text().toStdString();
}

}  // namespace

// Every text the strip shows from the data reads whole where the poll worker reads it: a position's
// title of 40 characters on the session line, and a group's name of 40 ordinary characters beside the
// document field (bold, then regular once released), in the strip of the narrowest work area and of a
// wide one, and docked in the main window, in the program's font; checked on the label's text and on
// its pixels.
TEST_F(OperadorBanco, TextosDaFaixaLidosInteiros) {
  QStringList grupos{QStringLiteral("Professores e Funcionários Efetivos 2026"),
                     QStringLiteral("Conselheira Titular do Grêmio Estudantil"),
                     QStringLiteral("Coordenação Pedagógica do Ensino Médio A"),
                     QStringLiteral("Técnicos Administrativos e Terceirizados"),
                     QStringLiteral("ASSOCIAÇÃO DE PAIS E MESTRES DA ESCOLA X"),
                     QStringLiteral("Partido da Renovação Democrática Popular")};
  // The session line takes any title: wide letters and capitals and a word of 40 letters too.
  QStringList titulos = grupos;
  titulos << QStringLiteral("Representante da Comissão de Fábrica 202") << cedula::TextosLargos();
  auto documento = [](qsizetype i) { return QString::number(9201 + i); };
  for (qsizetype i = 0; i < grupos.size(); ++i) {
    ASSERT_LE(grupos[i].size(), 40);
    Eleitor(idv, QStringLiteral("Ana Souza"), documento(i), Grupo(idv, grupos[i]), 0);
  }
  for (const QString& t : titulos) ASSERT_LE(t.size(), 40);
  const TFonteDoPrograma fonte;
  ASSERT_TRUE(fonte.Valida());
  for (const int dispositivo : {0, 2}) {
    for (const TDisposicaoFaixa& d : kDisposicoesFaixa) {
      SCOPED_TRACE(std::string(d.nome) + " dispositivo " + std::to_string(dispositivo));
      QWidget principal;
      TFormOperador op(d.encaixado ? &principal : nullptr);
      Dispor(op, principal, d, idv, dispositivo);
      op.MostrarEstado(4);
      op.MostrarPosicao(10, 12, 2, 3);
      op.MostrarDuracao(39540);
      op.MostrarTotalVotos(12345);
      QApplication::processEvents();
      for (const QString& titulo : titulos) {
        SCOPED_TRACE(titulo.toStdString());
        const QString sessao = QStringLiteral("| Sessão: confirmacao • ") + titulo;
        op.MostrarSessao(QStringLiteral("confirmacao"), titulo);
        EXPECT_TRUE(cedula::LeInteiro(op.Lsessao->text(), sessao)) << op.Lsessao->text().toStdString();
        cedula::TextoCabeNaCaixa(op.Lsessao, sessao, op.Lsessao->contentsRect().width(), 7);
        PintadoInteiro(op.Lsessao);
        // Under the figures, inside the status panel.
        EXPECT_GE(op.Lsessao->y(), op.Lvotoatual->geometry().bottom());
        EXPECT_LE(op.Lsessao->geometry().bottom(), op.PStatus->height() - 1);
      }
      for (qsizetype i = 0; i < grupos.size(); ++i) {
        SCOPED_TRACE(grupos[i].toStdString());
        Selecionar(op, documento(i));
        for (bool negrito : {true, false}) {
          if (!negrito) op.BurnavotarClick();
          ASSERT_EQ(op.Cgru->font().bold(), negrito);
          EXPECT_TRUE(cedula::LeInteiro(op.Cgru->text(), grupos[i])) << op.Cgru->text().toStdString();
          cedula::TextoCabeNaCaixa(op.Cgru, grupos[i], op.Cgru->width(), 7);
          PintadoInteiro(op.Cgru);
          CaixaDoNomeNoPainel(op, QStringLiteral("Ana Souza"));
          EXPECT_FALSE(op.Cgru->geometry().intersects(op.Edoc->geometry()));
        }
      }
    }
  }
}

TEST_F(OperadorBanco, DocumentoComAspasEhSoUmValor) {
  f->SetIdentificaEleitor(true);
  // The validator keeps the field to digits; a text set by hand still goes as a bound value.
  f->Edoc->setValidator(nullptr);
  f->Edoc->setText(QStringLiteral("1' OR '1'='1"));
  QTest::keyClick(f->Edoc, Qt::Key_Return);
  EXPECT_EQ(f->Lmsgeleitor->text(), QStringLiteral("Eleitor não existe. Digite novamente"));
  EXPECT_FALSE(f->EleitorSelecionado());
}

TEST_F(OperadorBanco, EstatisticasDosGrupos) {
  f->SetIdentificaEleitor(true);
  // Groups in Portuguese order after the total.
  QStringList itens;
  for (int i = 0; i < f->Cgrupo->count(); ++i) itens << f->Cgrupo->itemText(i);
  EXPECT_EQ(itens, (QStringList{QStringLiteral("Votos por grupo"), QStringLiteral("alunos"), QStringLiteral("Ética"),
                                QStringLiteral("Professores")}));
  EXPECT_EQ(f->GrupoEscolhido(), 0);
  EXPECT_EQ(Painel(), QStringLiteral("3|3|16/12/2026 08:00|16/12/2026 09:45"));
  struct Caso {
    qint64 g;
    const char* painel;
  };
  const Caso casos[] = {
      {alunos, "2|2|16/12/2026 08:10|16/12/2026 09:45"},
      {professores, "1|1|16/12/2026 08:00|16/12/2026 08:00"},
      {etica, "0|0|--|--"},
      {0, "3|3|16/12/2026 08:00|16/12/2026 09:45"},
  };
  for (const auto& c : casos) {
    Escolher(c.g);
    EXPECT_EQ(Painel(), QString::fromUtf8(c.painel)) << c.g;
  }
  // Switching identification off empties the panel.
  f->SetIdentificaEleitor(false);
  EXPECT_TRUE(f->Pgrupo->isHidden());
  EXPECT_EQ(Painel(), QStringLiteral("0|0|--|--"));
  EXPECT_EQ(f->Cgrupo->currentIndex(), -1);
}

// A stored vote updates the panel from memory: no database call, nothing that can fail.
TEST_F(OperadorBanco, VotoRegistradoSemBanco) {
  f->SetIdentificaEleitor(true);
  Escolher(etica);
  EXPECT_EQ(Painel(), QStringLiteral("0|0|--|--"));
  FalharChamadaDoBanco(1);
  f->VotoRegistrado(etica, QStringLiteral("2026-12-16 10:00:00"), 1);
  EXPECT_EQ(Painel(), QStringLiteral("0|1|16/12/2026 10:00|16/12/2026 10:00"));
  f->VotoRegistrado(etica, QStringLiteral("2026-12-16 10:20:00"), 1);
  f->VotoRegistrado(alunos, QStringLiteral("2026-12-16 10:30:00"), 1);  // another group: this one stays
  EXPECT_EQ(Painel(), QStringLiteral("0|2|16/12/2026 10:00|16/12/2026 10:20"));
  EXPECT_EQ(ChamadasDoBanco(), 0);
  FalharChamadaDoBanco(0);
  EXPECT_TRUE(dialogos.d.linhas.empty());
  // The total counted all three; and what memory says is what the database says once the rows exist.
  Voto(etica, QStringLiteral("2026-12-16 10:00:00"));
  Voto(etica, QStringLiteral("2026-12-16 10:20:00"));
  Voto(alunos, QStringLiteral("2026-12-16 10:30:00"));
  Escolher(0);
  const QString doBanco = Painel();
  EXPECT_EQ(doBanco, QStringLiteral("3|6|16/12/2026 08:00|16/12/2026 10:30"));
  f->RenovarEstatisticasGrupo();
  EXPECT_EQ(Painel(), doBanco);
  // Memory of the total, updated without reading.
  FalharChamadaDoBanco(1);
  f->VotoRegistrado(professores, QStringLiteral("2026-12-16 07:00:00"), 1);
  EXPECT_EQ(Painel(), QStringLiteral("3|7|16/12/2026 07:00|16/12/2026 10:30"));
  EXPECT_EQ(ChamadasDoBanco(), 0);
  FalharChamadaDoBanco(0);
  // Without identification a vote changes nothing and reads nothing.
  f->SetIdentificaEleitor(false);
  FalharChamadaDoBanco(1);
  f->VotoRegistrado(alunos, QStringLiteral("2026-12-16 11:00:00"), 1);
  EXPECT_EQ(ChamadasDoBanco(), 0);
  EXPECT_EQ(Painel(), QStringLiteral("0|0|--|--"));
}

// A failed read is shown once; the window goes on with what it has.
TEST_F(OperadorBanco, FalhaDeLeituraMostradaUmaVez) {
  f->SetIdentificaEleitor(true);
  f->Edoc->setText(QStringLiteral("123"));
  FalharChamadaDoBanco(1);
  QTest::keyClick(f->Edoc, Qt::Key_Return);
  FalharChamadaDoBanco(0);
  EXPECT_EQ(dialogos.d.linhas.size(), 1u);
  EXPECT_FALSE(f->EleitorSelecionado());
  EXPECT_FALSE(f->Burnavotar->isEnabled());
  dialogos.d.linhas.clear();
  FalharChamadaDoBanco(1);
  Escolher(alunos);
  FalharChamadaDoBanco(0);
  EXPECT_EQ(dialogos.d.linhas.size(), 1u);
  // The next change reads again.
  Escolher(professores);
  EXPECT_EQ(Painel(), QStringLiteral("1|1|16/12/2026 08:00|16/12/2026 08:00"));
  // A failed fill of the group list leaves the list usable.
  dialogos.d.linhas.clear();
  FalharChamadaDoBanco(3);
  f->SetIdentificaEleitor(true);
  FalharChamadaDoBanco(0);
  EXPECT_GE(f->Cgrupo->count(), 1);
  EXPECT_EQ(f->Cgrupo->itemText(0), QStringLiteral("Votos por grupo"));
  EXPECT_EQ(dialogos.d.linhas.size(), 1u);
}

// The election id falls back to the current election.
TEST_F(OperadorBanco, IdDaVotacaoAtual) {
  f = std::make_unique<TFormOperador>();
  Atual.VotacaoAtualId = idv;
  f->SetIdentificaEleitor(true);
  EXPECT_EQ(f->IdVotacao(), idv);
  EXPECT_EQ(f->EleitoresDoGrupo(0), 3);
  EXPECT_EQ(f->EleitoresDoGrupo(alunos), 2);
  EXPECT_EQ(f->EleitoresDoGrupo(etica), 0);
  Atual.VotacaoAtualId = 0;
}

}  // namespace
