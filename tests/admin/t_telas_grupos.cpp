// The groups and voters screens driven through their real widgets, on a fresh encrypted database:
// the group form and its lists, voters and the identification switch, and the CSV import.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QtTest/QTest>
#include <functional>

#include "visual/flexiswitch.h"
#include "admin/tela_cargos.h"
#include "admin/tela_concorrentes.h"
#include "admin/tela_eleitores.h"
#include "admin/tela_grupos.h"
#include "admin/tela_materiais.h"
#include "admin/tela_votacoes.h"
#include "admin/udialog.h"
#include "admin/uformulario.h"
#include "admin/umain.h"
#include "core/ucontexto.h"
#include "core/udat.h"
#include "core/upastas.h"
#include "core/usys.h"
#include "support/apoio.h"
#include "dialogo_arquivo_apoio.h"
#include "texto_pintado_apoio.h"

namespace {

class FmainTeste : public TFmain {
 public:
  bool VerificarTelaInicio() override { return true; }
  bool verificarsenha() override { return true; }
};

class TelasGrupos : public ::testing::Test {
 protected:
  void SetUp() override {
    Atual = TContextoVotacao{};
    apoio::NovoXdgData();
    d = new TDtm;
    Dtm = d;
    d->DataModuleCreate();
  }
  void TearDown() override {
    delete w;
    delete d;
    Dtm = nullptr;
    Atual = TContextoVotacao{};
  }
  // An election in configuration, the window started and the election opened.
  void AbrirVotacao(int automatico = 0) {
    d->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status, cor, automatico, identifica_eleitor) "
                        "VALUES ('u-1', 'Grêmio', 0, 1234, :a, 0)"),
         {{QStringLiteral("a"), automatico}});
    votacao = d->Query.UltimoIdInserido();
    w = new FmainTeste;
    w->FormCreate();
    g = w->TelaGrupos;
    e = w->TelaEleitores;
    ASSERT_TRUE(g && e);
    QTest::mouseClick(w->TelaVotacoes->Bvabrir, Qt::LeftButton);
    ASSERT_TRUE(Atual.TelaCarregada);
    dlg.d.linhas.clear();
  }
  void Clicar(QPushButton* b) {
    ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
  }
  qint64 Int(const QString& sql) {
    d->P(sql);
    const qint64 n = d->Query.Eof() ? 0 : d->Query.Field(0).AsInteger();
    d->Query.Close();
    return n;
  }
  void NovoGrupoPelaTela(const QString& nome, const QString& peso = QStringLiteral("1")) {
    Clicar(g->Bgruadi);
    g->Egru->setText(nome);
    g->Epeso->setText(peso);
    Clicar(g->Bgrusal);
  }
  void NovoEleitorPelaTela(const QString& nome, const QString& doc) {
    Clicar(e->Beleadi);
    e->Enome->setText(nome);
    e->Edoc->setText(doc);
    Clicar(e->Belesal);
  }
  QStringList Itens(const QComboBox* c) const {
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
    return l;
  }
  QStringList Coluna(QTableWidget* t, int c) const {
    QStringList l;
    for (int r = 0; r < t->rowCount(); ++r) l << (t->item(r, c) ? t->item(r, c)->text() : QString());
    return l;
  }
  QString ArquivoCsv(const QByteArray& conteudo) {
    const QString arq = apoio::NovaPasta(QStringLiteral("csv")) + QStringLiteral("/eleitores.csv");
    QFile f(arq);
    f.open(QIODevice::WriteOnly);
    f.write(conteudo);
    f.close();
    return arq;
  }

  apoio::DialogosNoTeste dlg;
  TDtm* d = nullptr;
  FmainTeste* w = nullptr;
  TTelaGrupos* g = nullptr;
  TTelaEleitores* e = nullptr;
  qint64 votacao = 0;
};

TEST_F(TelasGrupos, FormularioDeGruposListasEOrdem) {
  AbrirVotacao();
  EXPECT_EQ(Atual.GrupoSelecionadoId, 0);
  EXPECT_FALSE(e->Cgru->isEnabled()) << "no group: the group combos are off";
  EXPECT_FALSE(e->Cmgrupo->isEnabled());
  EXPECT_FALSE(g->Bgruvazio->isEnabled());

  NovoGrupoPelaTela(QStringLiteral("Turma"), QStringLiteral("0"));
  ASSERT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), 1);
  EXPECT_EQ(dlg.d.linhas[0].textos[0], QStringLiteral("Peso inválido"));
  EXPECT_EQ(g->Epeso->text(), QStringLiteral("1")) << "the weight is put back";
  EXPECT_FALSE(g->PgruAdi->isHidden()) << "the form stays open";
  Clicar(g->Bgrusal);
  EXPECT_TRUE(g->PgruAdi->isHidden());
  NovoGrupoPelaTela(QStringLiteral("Zélia"), QStringLiteral("3"));
  NovoGrupoPelaTela(QStringLiteral("álvaro"), QStringLiteral("2"));
  EXPECT_EQ(Coluna(g->TabGrupo, 0), (QStringList{"álvaro", "Turma", "Zélia"})) << "Portuguese order";
  EXPECT_EQ(Coluna(g->TabGrupo, 2), (QStringList{"0", "0", "0"}));
  EXPECT_EQ(g->LinhaAtual(), 1) << "after adding, the first row";
  EXPECT_EQ(Itens(e->Cgru), (QStringList{"Todos os grupos", "álvaro", "Turma", "Zélia"}));
  EXPECT_EQ(Itens(e->Cmgrupo), (QStringList{"Mudar grupo", "álvaro", "Turma", "Zélia"}));
  ASSERT_TRUE(w->TelaMateriais);
  EXPECT_EQ(Itens(w->TelaMateriais->CgruM), Itens(e->Cgru));
  for (int i = 1; i < e->Cmgrupo->count(); ++i) {
    EXPECT_EQ(e->Cmgrupo->itemData(i).toLongLong(), g->IdNaLinha(i)) << "each item carries its group's id";
    EXPECT_EQ(w->TelaMateriais->CgruM->itemData(i).toLongLong(), g->IdNaLinha(i));
  }
  EXPECT_EQ(e->Cgru->currentIndex(), 1);
  EXPECT_TRUE(g->Bgruvazio->isEnabled());

  // A header sort reorders the lists the same way.
  g->TabGrupoHeaderClick(1);  // weight ascending
  EXPECT_EQ(Coluna(g->TabGrupo, 0), (QStringList{"Turma", "álvaro", "Zélia"}));
  EXPECT_EQ(Itens(e->Cgru), (QStringList{"Todos os grupos", "Turma", "álvaro", "Zélia"}));
  EXPECT_EQ(Itens(w->TelaMateriais->CgruM), Itens(e->Cgru));

  // Editing keeps the edited group selected.
  g->DefinirLinhaAtual(3);
  Clicar(g->Bgrueditar);
  EXPECT_EQ(g->Egru->text(), QStringLiteral("Zélia"));
  EXPECT_EQ(g->Epeso->text(), QStringLiteral("3"));
  g->Egru->setText(QStringLiteral("Élida"));
  Clicar(g->Bgrusal);
  EXPECT_EQ(g->NomeNaLinha(g->LinhaAtual()), QStringLiteral("Élida"));

  // Empty groups: all three go, with the message and the log line.
  dlg.d.respostas = {1};
  Clicar(g->Bgruvazio);
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("3 grupos vazios foram excluídos")));
  EXPECT_EQ(g->TabGrupo->rowCount(), 0);
  EXPECT_FALSE(e->Cgru->isEnabled());
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM log_local WHERE evento_tecnico = 'grupo.excluir_vazios'")), 1);
}

// Names typed or pasted past the 40-unit limit of the forms are cut only between whole characters:
// an emoji or a letter with its separate accent that does not fit whole is left out, never split
// into a "?" or a bare letter; text after the cursor stays. What the form shows is what is stored.
TEST_F(TelasGrupos, NomesColadosSoSeCortamEntreCaracteresInteiros) {
  AbrirVotacao();
  const QString a39(39, QLatin1Char('a'));
  const QString a38(38, QLatin1Char('a'));
  const struct {
    const char* nome;
    QString antes;
    int cursor;
    QString colado;
    QString esperado;
  } casos[] = {
      {"emoji no limite", QString(), 0, a39 + QStringLiteral("😀"), a39},
      {"acento separado no limite", QString(), 0, a39 + QStringLiteral("e\u0301"), a39},
      {"emoji que cabe", QString(), 0, a38 + QStringLiteral("😀"), a38 + QStringLiteral("😀")},
      {"bandeira de dois emojis", a38, 38, QStringLiteral("🇧🇷"), a38},
      {"colado no meio", QStringLiteral("Ana Silva"), 3, QString(35, QLatin1Char('x')),
       QStringLiteral("Ana") + QString(31, QLatin1Char('x')) + QStringLiteral(" Silva")},
  };
  int n = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    for (QLineEdit* campo : {g->Egru, e->Enome}) {
      campo->setText(c.antes);
      campo->setCursorPosition(c.cursor);
      campo->insert(c.colado);
      EXPECT_EQ(campo->text(), c.esperado) << campo->objectName().toStdString();
    }
    // Stored as shown (a number ahead keeps the names apart).
    const QString nome = QString::number(++n) + c.esperado.left(39);
    NovoGrupoPelaTela(nome);
    EXPECT_EQ(Int(QStringLiteral("SELECT count(*) FROM grupo WHERE nome = '") + nome + QStringLiteral("'")), 1);
  }
}

// A document pasted or typed past the 12 digits is refused whole with the document message: the field
// keeps what it had and no shorter, wrong number is left in it.
TEST_F(TelasGrupos, DocumentoLongoDemaisEhRecusadoComAMensagem) {
  AbrirVotacao();
  const struct {
    const char* antes;
    const char* colado;
    const char* esperado;
    bool mensagem;
  } casos[] = {
      {"", "1234567890123", "", true},
      {"12", "34567890123", "12", true},
      {"", "123456789012", "123456789012", false},
      {"12345678901", "2", "123456789012", false},
      {"123456789012", "3", "123456789012", true},
  };
  Clicar(e->Beleadi);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.colado);
    dlg.d.linhas.clear();
    e->Edoc->setText(QString::fromLatin1(c.antes));
    e->Edoc->end(false);
    e->Edoc->insert(QString::fromLatin1(c.colado));
    EXPECT_EQ(e->Edoc->text(), QString::fromLatin1(c.esperado));
    EXPECT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), c.mensagem ? 1 : 0);
    if (c.mensagem) {
      ASSERT_FALSE(dlg.d.linhas.empty());
      EXPECT_EQ(dlg.d.linhas[0].textos.value(0), QStringLiteral("Documento inválido"));
      EXPECT_EQ(dlg.d.linhas[0].textos.value(1), QStringLiteral("Use de 1 a 12 dígitos, apenas números"));
    }
  }
  // Edit after edit, as the user goes on: each refusal goes back to what the field showed.
  e->Edoc->clear();
  for (const char* parte : {"1234567890123", "12", "34567890123", "3", "4567890123"}) e->Edoc->insert(QString::fromLatin1(parte));
  EXPECT_EQ(e->Edoc->text(), QStringLiteral("123"));
  e->Enome->clear();
  for (int i = 0; i < 3; ++i) e->Enome->insert(QString(19, QLatin1Char('a')) + QStringLiteral("😀"));
  EXPECT_EQ(e->Enome->text(), QString(19, QLatin1Char('a')) + QStringLiteral("😀") + QString(19, QLatin1Char('a')));
  Clicar(e->Belecancelar);
  EXPECT_EQ(Int(QStringLiteral("SELECT count(*) FROM eleitor")), 0);
}

// Every limited field of the forms keeps its limit and never cuts without a word: a name typed or
// pasted past it keeps what fits and says so beside the field, a number past its digits is refused
// whole (a shorter number would be another one) and says so too; an edit that fits says nothing. The
// word is a note beside the field, never a box.
TEST_F(TelasGrupos, CampoQueNaoCabeODigitadoDizNaHora) {
  AbrirVotacao();
  TTelaCargos* c = w->TelaCargos;
  TTelaConcorrentes* k = w->TelaConcorrentes;
  TTelaMateriais* m = w->TelaMateriais;
  TTelaVotacoes* v = w->TelaVotacoes;
  ASSERT_TRUE(c && k && m && v);
  const struct {
    QLineEdit* campo;
    int limite;
    bool numero;
  } campos[] = {
      {c->Ecar, 40, false},      {k->Econ, 40, false},     {k->Einf, 40, false},     {g->Egru, 40, false},
      {e->Enome, 40, false},     {v->EvotTitulo, 40, false}, {m->Etlink, 100, false}, {e->Elocalizar, 24, false},
      {c->Evez, 2, true},        {c->Ewin, 2, true},       {k->EconN, 2, true},      {g->Epeso, 2, true},
  };
  auto avisou = [](QLineEdit* campo) {
    QLabel* a = AvisoDoCampo(campo);
    return a && !a->isHidden() ? a->text() : QString();
  };
  for (const auto& f : campos) {
    QLineEdit* campo = f.campo;
    SCOPED_TRACE(campo->objectName().toStdString());
    EXPECT_EQ(LimiteDoCampo(campo), f.limite);
    const QChar ch = f.numero ? QLatin1Char('7') : QLatin1Char('a');
    const QString aviso =
        f.numero ? QStringLiteral("Este campo aceita até %1 dígitos: o que foi digitado ou colado não foi incluído.").arg(f.limite)
                 : QStringLiteral("Este campo aceita até %1 caracteres: o que passou disso não foi incluído.").arg(f.limite);
    // Typed and pasted within the limit: no word.
    campo->clear();
    QTest::keyClicks(campo, QString(f.limite - 1, ch));
    campo->insert(QString(ch));
    EXPECT_EQ(campo->text(), QString(f.limite, ch));
    EXPECT_EQ(avisou(campo), QString());
    // A paste past the limit into the full field, then into a field holding one character.
    campo->clear();
    QTest::keyClick(campo, f.numero ? Qt::Key_1 : Qt::Key_B);
    const QString um = campo->text();
    campo->insert(QString(f.limite + 3, ch));
    EXPECT_EQ(campo->text(), f.numero ? um : um + QString(f.limite - 1, ch)) << "a number is refused whole";
    EXPECT_EQ(avisou(campo), aviso);
    // An edit that fits puts the word away.
    campo->clear();
    campo->insert(QString(ch));
    EXPECT_EQ(avisou(campo), QString());
    // A key typed into the full field: the field keeps its text and says why.
    campo->setText(QString(f.limite, ch));
    campo->end(false);
    QTest::keyClick(campo, f.numero ? Qt::Key_1 : Qt::Key_B);
    EXPECT_EQ(campo->text(), QString(f.limite, ch));
    EXPECT_EQ(avisou(campo), aviso);
    campo->clear();
  }
  EXPECT_EQ(dlg.d.linhas.size(), 0u) << "no box on any keystroke";
}

namespace {

// A paste as the user makes it: the text on the clipboard, then Ctrl+V in the field.
void Colar(QLineEdit* campo, const QString& texto) {
  QGuiApplication::clipboard()->setText(texto);
  QTest::keyClick(campo, Qt::Key_V, Qt::ControlModifier);
}

// Text committed by an input method (a compose key, an emoji picker, an on-screen keyboard).
void Compor(QLineEdit* campo, const QString& texto) {
  QInputMethodEvent ev(QString(), {});
  ev.setCommitString(texto);
  QCoreApplication::sendEvent(campo, &ev);
}

void Desfazer(QLineEdit* campo) { QTest::keyClick(campo, Qt::Key_Z, Qt::ControlModifier); }

bool SemMetadeDeCaractere(const QString& t) {
  for (qsizetype i = 0; i < t.size(); ++i) {
    if (t[i].isHighSurrogate() && (i + 1 == t.size() || !t[i + 1].isLowSurrogate())) return false;
    if (t[i].isLowSurrogate() && (i == 0 || !t[i - 1].isHighSurrogate())) return false;
  }
  return true;
}

}  // namespace

// A paste past the limit keeps the user's own text: what went in is known from where the cursor and
// the selection stood, so the text around it stays as it was, whatever letters the two share; what
// is cut is cut between whole characters; Ctrl+Z takes the field back to what it held, as in any
// field; what the form shows is what is stored.
TEST_F(TelasGrupos, ColagemQuePassaDoLimiteGuardaOTextoDoUsuario) {
  AbrirVotacao();
  const QString x39(39, QLatin1Char('x'));
  QString emojis20;
  for (int i = 0; i < 20; ++i) emojis20 += QStringLiteral("😁");
  const QString emojis19 = emojis20.left(38);
  const struct {
    const char* nome;
    QString antes;
    int inicio;  // the cursor, or the selection's start
    int selecao;
    QString colado;
    QString esperado;
  } casos[] = {
      {"o S do usuário fica", QStringLiteral("Silva"), 0, 0, QStringLiteral("S") + x39,
       QStringLiteral("S") + QString(34, QLatin1Char('x')) + QStringLiteral("Silva")},
      {"colado no fim, igual ao começo", QStringLiteral("Silva"), 5, 0, QStringLiteral("Silva") + x39,
       QStringLiteral("SilvaSilva") + QString(30, QLatin1Char('x'))},
      {"emoji do usuário inteiro", QStringLiteral("😀"), 0, 0, emojis20, emojis19 + QStringLiteral("😀")},
      {"emoji no meio", QStringLiteral("a😀b"), 3, 0, emojis20, QStringLiteral("a😀") + emojis20.left(36) + QStringLiteral("b")},
      {"acento separado não se separa", QStringLiteral("Silva"), 5, 0, QString(34, QLatin1Char('a')) + QStringLiteral("e\u0301"),
       QStringLiteral("Silva") + QString(34, QLatin1Char('a'))},
      {"seleção trocada", QStringLiteral("Ana Maria Silva"), 4, 5, QString(40, QLatin1Char('M')),
       QStringLiteral("Ana ") + QString(30, QLatin1Char('M')) + QStringLiteral(" Silva")},
      {"seleção com as letras de fora", QStringLiteral("aaaa"), 1, 2, QString(40, QLatin1Char('a')), QString(40, QLatin1Char('a'))},
  };
  const QString aviso = QStringLiteral("Este campo aceita até 40 caracteres: o que passou disso não foi incluído.");
  int n = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    Clicar(g->Bgruadi);
    for (QLineEdit* campo : {g->Egru, e->Enome, g->Egru}) {
      SCOPED_TRACE(campo->objectName().toStdString());
      campo->setText(c.antes);
      if (c.selecao > 0) campo->setSelection(c.inicio, c.selecao);
      else campo->setCursorPosition(c.inicio);
      // Put in by an input method, the same.
      Compor(campo, c.colado);
      EXPECT_EQ(campo->text(), c.esperado) << "input method";
      Desfazer(campo);
      EXPECT_EQ(campo->text(), c.antes) << "input method";
      campo->setText(c.antes);
      if (c.selecao > 0) campo->setSelection(c.inicio, c.selecao);
      else campo->setCursorPosition(c.inicio);
      Colar(campo, c.colado);
      EXPECT_EQ(campo->text(), c.esperado);
      EXPECT_TRUE(SemMetadeDeCaractere(campo->text()));
      ASSERT_TRUE(AvisoDoCampo(campo));
      EXPECT_FALSE(AvisoDoCampo(campo)->isHidden());
      EXPECT_EQ(AvisoDoCampo(campo)->text(), aviso);
      // Ctrl+Z undoes the paste, as in any field.
      Desfazer(campo);
      EXPECT_EQ(campo->text(), c.antes) << "Ctrl+Z undoes the paste";
      Colar(campo, c.colado);
      EXPECT_EQ(campo->text(), c.esperado);
    }
    // Stored as shown, every character whole (a name ahead keeps them apart).
    const QString nome = QString::number(++n) + c.esperado.left(39);
    g->Egru->setText(QString::number(n));
    g->Egru->end(false);
    Colar(g->Egru, c.esperado);
    ASSERT_EQ(g->Egru->text(), CortarEntreCaracteres(QString::number(n) + c.esperado, 40));
    const QString guardado = g->Egru->text();
    Clicar(g->Bgrusal);
    d->P(QStringLiteral("SELECT nome FROM grupo WHERE nome LIKE :n || '%'"), {{QStringLiteral("n"), QString::number(n)}});
    ASSERT_FALSE(d->Query.Eof());
    EXPECT_EQ(d->Query.Field(0).AsString(), guardado);
    d->Query.Close();
  }
}

// Ctrl+Z after a cut paste, after typing that went before it in the same run, and after a key the full
// field refused: each takes back what a field would, never nothing.
TEST_F(TelasGrupos, DesfazerDepoisDoCorteVoltaAoQueOCampoTinha) {
  AbrirVotacao();
  Clicar(g->Bgruadi);
  QLineEdit* campo = g->Egru;
  campo->clear();
  QTest::keyClicks(campo, QStringLiteral("Silva"));
  QTest::keyClick(campo, Qt::Key_Home);
  Colar(campo, QStringLiteral("S") + QString(39, QLatin1Char('x')));
  const QString cortado = QStringLiteral("S") + QString(34, QLatin1Char('x')) + QStringLiteral("Silva");
  ASSERT_EQ(campo->text(), cortado);
  EXPECT_EQ(campo->cursorPosition(), 35) << "the cursor after what went in";
  // A key typed into the full field is refused: nothing changes and nothing is added to undo.
  QTest::keyClick(campo, Qt::Key_B);
  EXPECT_EQ(campo->text(), cortado);
  Desfazer(campo);
  EXPECT_EQ(campo->text(), QStringLiteral("Silva"));
  EXPECT_EQ(campo->cursorPosition(), 0);
  Desfazer(campo);
  EXPECT_EQ(campo->text(), QString()) << "then the typing";
  // Text put in by the program and then edits in one run (no cursor move in between): the cut insert
  // leaves the earlier ones in place.
  campo->clear();
  const QString parte = QString(19, QLatin1Char('a')) + QStringLiteral("😀");
  for (int i = 0; i < 3; ++i) campo->insert(parte);
  EXPECT_EQ(campo->text(), parte + QString(19, QLatin1Char('a')));
  // One run, one undo step, as the field undoes typing.
  Desfazer(campo);
  EXPECT_EQ(campo->text(), QString());
}

// A number field refuses whole what is not a number and says why, as it does for a number too long:
// a space, a sign or a dot pasted into the weight, the positions' counts or the candidate's number is
// refused with the note beside the field (the voter's document with its message), never silently.
TEST_F(TelasGrupos, CampoDeNumeroRecusaOQueNaoEhNumeroEDizPorque) {
  AbrirVotacao();
  TTelaCargos* c = w->TelaCargos;
  TTelaConcorrentes* k = w->TelaConcorrentes;
  ASSERT_TRUE(c && k);
  const QString naoDigito = QStringLiteral(
      "Este campo aceita apenas dígitos (0 a 9), sem espaços nem sinais: o que foi digitado ou colado não foi incluído.");
  const QString longo = QStringLiteral("Este campo aceita até 2 dígitos: o que foi digitado ou colado não foi incluído.");
  const struct {
    const char* colado;
    bool selecionado;  // pasted over the whole field, else at its end
    const char* esperado;
    bool recusado;
    bool digitos;
  } casos[] = {
      {" 5", true, "1", true, false},  {"+3", true, "1", true, false},  {"-1", true, "1", true, false},
      {"5 ", true, "1", true, false},  {"1.0", true, "1", true, false}, {"3\n", true, "1", true, false},
      {"a", false, "1", true, false},  {"123", true, "1", true, true},  {"23", false, "1", true, true},
      {"5", true, "5", false, false},  {"2", false, "12", false, false},
  };
  for (QLineEdit* campo : {g->Epeso, c->Evez, c->Ewin, k->EconN}) {
    SCOPED_TRACE(campo->objectName().toStdString());
    for (const auto& caso : casos) {
      SCOPED_TRACE(caso.colado);
      campo->setText(QStringLiteral("7"));
      QTest::keyClick(campo, Qt::Key_Backspace);
      QTest::keyClick(campo, Qt::Key_1);
      if (caso.selecionado) campo->selectAll();
      else campo->end(false);
      Colar(campo, QString::fromLatin1(caso.colado));
      EXPECT_EQ(campo->text(), QString::fromLatin1(caso.esperado));
      QLabel* a = AvisoDoCampo(campo);
      const QString nota = a && !a->isHidden() ? a->text() : QString();
      EXPECT_EQ(nota, caso.recusado ? (caso.digitos ? longo : naoDigito) : QString());
      // A refusal leaves the field's undo as it was: Ctrl+Z takes back the "1" typed before.
      if (caso.recusado) {
        Desfazer(campo);
        EXPECT_EQ(campo->text(), QString());
      }
    }
  }
  // Typed keys too: a letter or a sign is refused with the same note.
  g->Epeso->setText(QStringLiteral("1"));
  g->Epeso->end(false);
  QTest::keyClick(g->Epeso, Qt::Key_Minus);
  EXPECT_EQ(g->Epeso->text(), QStringLiteral("1"));
  ASSERT_TRUE(AvisoDoCampo(g->Epeso));
  EXPECT_EQ(AvisoDoCampo(g->Epeso)->text(), naoDigito);
  // The voter's document refuses the same with its message.
  NovoGrupoPelaTela(QStringLiteral("A"));
  w->BCButtonClick(w->Bele);
  Clicar(e->Beleadi);
  for (const char* colado : {" 123", "123.456.789-01", "12a"}) {
    SCOPED_TRACE(colado);
    dlg.d.linhas.clear();
    e->Edoc->setText(QStringLiteral("9"));
    e->Edoc->selectAll();
    Colar(e->Edoc, QString::fromLatin1(colado));
    EXPECT_EQ(e->Edoc->text(), QStringLiteral("9"));
    ASSERT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), 1);
    EXPECT_EQ(dlg.d.linhas[0].textos.value(0), QStringLiteral("Documento inválido"));
  }
  Clicar(e->Belecancelar);
  EXPECT_EQ(Int(QStringLiteral("SELECT count(*) FROM eleitor")), 0);
}

// What handles a refusal may open a box, which takes the focus from the field: it sees the field
// as it was, runs once, and the refused text never reaches the field's listeners.
TEST(CampoLimitado, QuemTrataARecusaVeOCampoComoEstava) {
  QWidget janela;
  auto* campo = new QLineEdit(&janela);
  auto* outro = new QLineEdit(&janela);
  janela.show();
  campo->setFocus();
  int recusas = 0;
  QString visto;
  LimitarCampoNumero(campo, 3, [&] {
    ++recusas;
    visto = campo->text();
    outro->setFocus();
    campo->deselect();
  });
  QStringList textos;
  QObject::connect(campo, &QLineEdit::textChanged, [&](const QString& t) { textos << t; });
  QTest::keyClicks(campo, QStringLiteral("12"));
  for (const char* colado : {"345", " 3"}) {
    SCOPED_TRACE(colado);
    recusas = 0;
    campo->setFocus();
    Colar(campo, QString::fromLatin1(colado));
    EXPECT_EQ(campo->text(), QStringLiteral("12"));
    EXPECT_EQ(recusas, 1);
    EXPECT_EQ(visto, QStringLiteral("12"));
  }
  EXPECT_EQ(textos, (QStringList{QStringLiteral("1"), QStringLiteral("12")}));
  Desfazer(campo);
  EXPECT_EQ(campo->text(), QString()) << "the typing is still one undo step";
}

// A field's note belongs to its screen: it lies on that screen, and going to another screen (or
// closing the form) puts it away at once, never leaving it over the next screen's texts.
TEST_F(TelasGrupos, AvisoDoCampoVaiComASuaTela) {
  AbrirVotacao();
  w->show();
  w->BCButtonClick(w->Bgru);
  Clicar(g->Bgruadi);
  Colar(g->Egru, QString(45, QLatin1Char('a')));
  QLabel* a = AvisoDoCampo(g->Egru);
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->isVisible());
  EXPECT_EQ(a->parentWidget(), w->Pgru) << "the note is part of the groups screen";
  EXPECT_TRUE(QRect(QPoint(0, 0), w->Pgru->size()).contains(a->geometry()));
  w->BCButtonClick(w->Bopc);
  EXPECT_TRUE(a->isHidden()) << "not left over Opções";
  w->BCButtonClick(w->Bgru);
  EXPECT_TRUE(a->isHidden()) << "nor brought back with the groups screen";
  // Closing the form takes it away too.
  Clicar(g->Bgruadi);
  Colar(g->Egru, QString(45, QLatin1Char('a')));
  EXPECT_TRUE(a->isVisible());
  Clicar(g->Bgrucancelar);
  EXPECT_TRUE(a->isHidden());
  w->hide();
}

TEST_F(TelasGrupos, EleitoresIdentificacaoSelecaoEExclusao) {
  AbrirVotacao(1);
  w->BCButtonClick(w->Bele);
  Clicar(e->Beleadi);
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("crie grupos de eleitores")));
  EXPECT_TRUE(e->Peleadi->isHidden());
  EXPECT_FALSE(e->Checkeleitor->isEnabled()) << "no voter: the switch is off";

  NovoGrupoPelaTela(QStringLiteral("A"));
  NovoGrupoPelaTela(QStringLiteral("B"));
  dlg.d.linhas.clear();
  NovoEleitorPelaTela(QStringLiteral("Ana"), QStringLiteral("1"));
  // The first voter turns identification on, which turns automatic release off.
  EXPECT_TRUE(e->Checkeleitor->isChecked());
  EXPECT_TRUE(e->Checkeleitor->isEnabled());
  EXPECT_EQ(Int(QStringLiteral("SELECT identifica_eleitor FROM votacao")), 1);
  EXPECT_EQ(Int(QStringLiteral("SELECT automatico FROM votacao")), 0);
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Eleitores! Identificação de Eleitores ativada!")));
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("O modo automático está indisponível")));
  dlg.d.linhas.clear();
  NovoEleitorPelaTela(QStringLiteral("Beto"), QStringLiteral("2"));
  NovoEleitorPelaTela(QStringLiteral("Caio"), QStringLiteral("3"));
  EXPECT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), 0) << "more voters show nothing";
  NovoEleitorPelaTela(QStringLiteral("Dani"), QStringLiteral("2"));
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Já existe um eleitor com esse documento")));
  Clicar(e->Belecancelar);
  EXPECT_EQ(e->Lqtdeeleitor->text(), QStringLiteral("3 Eleitores"));
  EXPECT_EQ(g->Celula(2, 1), QStringLiteral("3"));

  // "Todos os grupos": no adding, the group column shown.
  e->Cgru->setCurrentIndex(0);
  EXPECT_FALSE(e->Beleadi->isEnabled());
  EXPECT_FALSE(e->TabEleitor->isColumnHidden(2));
  EXPECT_EQ(Coluna(e->TabEleitor, 2), (QStringList{"A", "A", "A"}));

  // Search: one letter as you type; Enter goes on from the current row and wraps with a question.
  e->Elocalizar->setText(QStringLiteral("c"));
  EXPECT_EQ(e->Celula(0, e->LinhaAtual()), QStringLiteral("Caio"));
  e->Elocalizar->setText(QStringLiteral("a "));
  e->Elocalizar->setText(QStringLiteral("AN"));
  EXPECT_EQ(e->Celula(0, e->LinhaAtual()), QStringLiteral("Ana"));
  dlg.d.respostas = {1};
  QTest::keyClick(e->Elocalizar, Qt::Key_Return);
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("confirmar"), QStringLiteral("Fim da lista. Deseja continuar do início?")));
  EXPECT_EQ(e->Celula(0, e->LinhaAtual()), QStringLiteral("Ana"));

  // Move two voters to B: the screen shows B's voters.
  e->TabEleitor->clearSelection();
  e->TabEleitor->selectRow(0);
  e->TabEleitor->setSelectionMode(QAbstractItemView::MultiSelection);
  e->TabEleitor->selectRow(1);
  e->TabEleitor->setSelectionMode(QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(e->Beleexcluir->text(), QStringLiteral("Excluir seleção"));
  EXPECT_FALSE(e->Beleditar->isEnabled());
  dlg.d.respostas = {1};
  e->Cmgrupo->setCurrentIndex(2);
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("confirmar"), QStringLiteral("para o grupo \"B\" ?")));
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM eleitor e JOIN grupo g ON g.id_grupo = e.id_grupo WHERE g.nome = 'B'")), 2);
  EXPECT_EQ(e->Cmgrupo->currentIndex(), 0);
  EXPECT_EQ(e->TabEleitor->rowCount(), 2);
  EXPECT_EQ(Coluna(g->TabGrupo, 2), (QStringList{"1", "2"}));

  // Delete both of B: its count goes to 0; then the last voter: identification goes off.
  e->TabEleitor->selectAll();
  dlg.d.respostas = {1};
  Clicar(e->Beleexcluir);
  EXPECT_EQ(g->Celula(2, 2), QStringLiteral("0"));
  e->Cgru->setCurrentIndex(1);
  e->TabEleitor->selectAll();
  dlg.d.respostas = {1};
  Clicar(e->Beleexcluir);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM eleitor")), 0);
  EXPECT_FALSE(e->Checkeleitor->isChecked());
  EXPECT_FALSE(e->Checkeleitor->isEnabled());
  EXPECT_EQ(Int(QStringLiteral("SELECT identifica_eleitor FROM votacao")), 0);
  EXPECT_EQ(Int(QStringLiteral("SELECT automatico FROM votacao")), 0) << "turning it off leaves automatic release off";
}

TEST_F(TelasGrupos, ImportacaoNumaVotacaoSemEleitores) {
  AbrirVotacao();
  w->BCButtonClick(w->Bele);
  NovoGrupoPelaTela(QStringLiteral("Turma Ç"), QStringLiteral("4"));
  dlg.d.linhas.clear();
  e->EscolherArquivoCsv = [this] {
    return ArquivoCsv(QByteArray("\xEF\xBB\xBF" "Zélia;30;turma ç\r\n\"Silva, Ana\";10;Nova\r\nBeto;20;NOVA\r\n"));
  };
  dlg.d.respostas = {1};  // "Deseja continuar?"
  Clicar(e->Bcsv);
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Total de linhas: 3")));
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Nome: Zélia | Documento: 30 | Grupo: turma ç")));
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Importação concluída. Registros carregados: 3")));
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Eleitores! Identificação de Eleitores ativada!")));
  EXPECT_EQ(dlg.d.Contar(QStringLiteral("progresso")), dlg.d.Contar(QStringLiteral("fechar")));
  EXPECT_EQ(Int(QStringLiteral("SELECT identifica_eleitor FROM votacao")), 1);
  EXPECT_TRUE(e->Checkeleitor->isChecked());
  // Every voter listed, with their groups; one new group, weight 1.
  EXPECT_EQ(e->Cgru->currentIndex(), 0);
  EXPECT_EQ(Coluna(e->TabEleitor, 0), (QStringList{"Beto", "Silva, Ana", "Zélia"}));
  EXPECT_EQ(Coluna(e->TabEleitor, 2), (QStringList{"Nova", "Nova", "Turma Ç"}));
  EXPECT_EQ(Coluna(g->TabGrupo, 0), (QStringList{"Nova", "Turma Ç"}));
  EXPECT_EQ(Coluna(g->TabGrupo, 1), (QStringList{"1", "4"}));
  EXPECT_EQ(Coluna(g->TabGrupo, 2), (QStringList{"2", "1"}));
  EXPECT_FALSE(QFile::exists(PastaDados + QStringLiteral("Erros_importacao.txt")));
}

TEST_F(TelasGrupos, ImportacaoComErroNaoGravaEAtualizacaoAvisa) {
  AbrirVotacao();
  w->BCButtonClick(w->Bele);
  e->EscolherArquivoCsv = [this] { return ArquivoCsv(QByteArray("Ana;1;A\n\nBeto;x;A\n")); };
  dlg.d.respostas = {2};  // do not open the report
  Clicar(e->Bcsv);
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("confirmar"), QStringLiteral("Foram encontrados erros no arquivo")));
  QFile erros(PastaDados + QStringLiteral("Erros_importacao.txt"));
  ASSERT_TRUE(erros.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(erros.readAll()),
            QStringLiteral("Linha 2: vazia.\nLinha 3: documento inválido (não contém apenas números).\n"));
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM eleitor")) + Int(QStringLiteral("SELECT COUNT(*) FROM grupo")), 0);

  // A file with a known document: the warning file, and declining at the end stores nothing.
  d->E(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, 'A', 1)"), {{QStringLiteral("v"), votacao}});
  d->E(QStringLiteral("INSERT INTO eleitor (id_votacao, id_grupo, nome, documento) VALUES (:v, :g, 'Ana', '1')"),
       {{QStringLiteral("v"), votacao}, {QStringLiteral("g"), d->Query.UltimoIdInserido()}});
  e->EscolherArquivoCsv = [this] { return ArquivoCsv(QByteArray("Ana Maria;1;B\n")); };
  dlg.d.linhas.clear();
  dlg.d.respostas = {2, 2};  // no report, no going on
  Clicar(e->Bcsv);
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("confirmar"), QStringLiteral("eles serão atualizados")));
  EXPECT_TRUE(QFile::exists(PastaDados + QStringLiteral("Aviso_atualizacao.txt")));
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM grupo")), 1);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM eleitor WHERE nome = 'Ana'")), 1);

  // A file that is not there.
  e->EscolherArquivoCsv = [] { return QStringLiteral("/nao/existe.csv"); };
  dlg.d.linhas.clear();
  Clicar(e->Bcsv);
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("MSG C04: Não foi possível carregar o arquivo")));
}

// A report that cannot be written (a folder has its name in the data folder): the one message of the
// failure lists the lines the report would hold, never only the first of them. Shown in the program's
// box with the program's fonts, it paints whole every line the screen has room for and, when there are
// more, the note of how many, below them (checked on the pixels painted).
TEST_F(TelasGrupos, ImportacaoSemRelatorioListaAsLinhasNaMensagem) {
  AbrirVotacao();
  w->BCButtonClick(w->Bele);
  const QString motivo = QStringLiteral("Motivo: já existe uma pasta com esse nome");
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  for (const bool comErros : {true, false})
    for (const int quantas : {10, 25, 40, 200, 5000}) {
      SCOPED_TRACE(QStringLiteral("%1, %2 linhas").arg(comErros ? "erros" : "atualização").arg(quantas).toStdString());
      QByteArray csv = comErros ? QByteArray() : QByteArray("Ana;1;A\n");
      QStringList lista;
      for (int i = 1; i <= quantas; ++i) {
        if (comErros) {
          csv += "Eleitor " + QByteArray::number(i) + "\n";
          lista << QStringLiteral("Linha %1: campos ausentes/vazios ou separador inválido (use ; ou ,).").arg(i);
        } else {
          csv += "Ana;1;A\n";
          lista << QStringLiteral("Linha %1: documento já cadastrado (1).").arg(i + 1);
        }
      }
      const QString relatorio = comErros ? QStringLiteral("Erros_importacao.txt") : QStringLiteral("Aviso_atualizacao.txt");
      const QStringList mensagem =
          comErros ? QStringList{QStringLiteral("Foram encontrados erros no arquivo"), lista.join(QLatin1Char('\n')),
                                 QStringLiteral("Não foi possível gravar o relatório com os erros. ") + motivo}
                   : QStringList{QStringLiteral("Você está importando eleitores que já existem na lista, eles serão atualizados"),
                                 QStringLiteral("Nome e grupo desses serão atualizados com a nova informação\n") +
                                     lista.join(QLatin1Char('\n')),
                                 QStringLiteral("Não foi possível gravar o relatório. ") + motivo};
      ASSERT_TRUE(QDir(PastaDados).mkpath(relatorio));
      e->EscolherArquivoCsv = [this, csv] { return ArquivoCsv(csv); };
      dlg.d.linhas.clear();
      dlg.d.respostas = {2};  // the update: not going on
      Clicar(e->Bcsv);
      std::vector<apoio::DialogosGravados::Linha> falhas;
      for (const auto& l : dlg.d.linhas)
        if (l.textos.join(QLatin1Char('\n')).contains(QStringLiteral("relatório"))) falhas.push_back(l);
      ASSERT_EQ(falhas.size(), 1u) << "one failure, one message";
      EXPECT_EQ(falhas[0].tipo, QStringLiteral("mensagem"));
      EXPECT_EQ(falhas[0].textos, mensagem);

      // In the box: the first lines whole, then the note of the others; 40 lines never fit 800 pixels.
      const apoio::FontesDoPrograma fontes;
      TFdialog caixa;
      caixa.Bnao->hide();
      caixa.Bcan->hide();
      caixa.DefinirLinhas(falhas[0].textos.value(0), falhas[0].textos.value(1), falhas[0].textos.value(2));
      caixa.show();
      const QImage imagem = caixa.grab().toImage();
      QStringList naoInteiras;
      for (const QLabel* l : {caixa.L1, caixa.L2, caixa.L3}) naoInteiras << apoio::LinhasNaoInteiras(imagem, &caixa, l);
      EXPECT_TRUE(naoInteiras.isEmpty()) << naoInteiras.join(QLatin1Char('\n')).toStdString();
      EXPECT_LE(caixa.height() + 2 * 24 + 32, area.height());
      const QStringList todas = mensagem[1].split(QLatin1Char('\n'));
      QStringList mostradas = caixa.L2->text().split(QLatin1Char('\n'));
      if (mostradas == todas) {
        EXPECT_TRUE(quantas < 40 || area.height() > 800) << "the whole list on a screen of " << area.height();
      } else {
        ASSERT_GE(mostradas.size(), 2);
        const QString nota = mostradas.takeLast();
        EXPECT_EQ(nota, NotaDeLinhasOmitidas(static_cast<int>(todas.size() - mostradas.size())));
        EXPECT_EQ(mostradas, todas.mid(0, mostradas.size()));
      }
      EXPECT_EQ(caixa.L3->text(), mensagem[2]);
      caixa.hide();
      ASSERT_TRUE(QDir(PastaDados + relatorio).removeRecursively());
    }
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM eleitor")), 0);
}

// The report of an import is opened with the computer's program for text files; on a computer with none
// (no launcher at all), one message says which file it is, with its whole path, and nothing else is shown.
TEST_F(TelasGrupos, RelatorioQueNaoAbreDizOndeEsta) {
  AbrirVotacao();
  w->BCButtonClick(w->Bele);
  d->E(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, 'A', 1)"), {{QStringLiteral("v"), votacao}});
  d->E(QStringLiteral("INSERT INTO eleitor (id_votacao, id_grupo, nome, documento) VALUES (:v, :g, 'Ana', '1')"),
       {{QStringLiteral("v"), votacao}, {QStringLiteral("g"), d->Query.UltimoIdInserido()}});
  const struct {
    const char* caso;
    QByteArray csv;
    std::vector<int> respostas;  // open the report; then, for the update, do not go on
    const char* relatorio;
  } casos[] = {
      {"erros", "Ana;1;A\n\nBeto;x;A\n", {1}, "Erros_importacao.txt"},
      {"atualização", "Ana Maria;1;B\n", {1, 2}, "Aviso_atualizacao.txt"},
  };
  struct Abridor {
    ~Abridor() { DefinirAbridorUrl({}); }
  } restaurar;
  for (const bool abre : {false, true}) {
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(c.caso) + (abre ? ", com programa" : ", sem programa"));
      QStringList pedidos;
      DefinirAbridorUrl([&](const QUrl& u) {
        pedidos << u.toLocalFile();
        return abre;
      });
      e->EscolherArquivoCsv = [this, &c] { return ArquivoCsv(c.csv); };
      dlg.d.linhas.clear();
      dlg.d.respostas = c.respostas;
      Clicar(e->Bcsv);
      const QString arquivo = QFileInfo(PastaDados + QString::fromLatin1(c.relatorio)).absoluteFilePath();
      EXPECT_EQ(pedidos, QStringList{arquivo});
      int mensagens = 0;
      QStringList onde;
      for (const auto& l : dlg.d.linhas)
        if (l.tipo == QLatin1String("mensagem") && l.textos.join(QLatin1Char('\n')).contains(QStringLiteral("relatório"))) {
          ++mensagens;
          onde = l.textos;
        }
      if (abre) {
        EXPECT_EQ(mensagens, 0);
        continue;
      }
      ASSERT_EQ(mensagens, 1) << "one failure, one message";
      EXPECT_EQ(onde, (QStringList{QStringLiteral("Não foi possível abrir o relatório."), QStringLiteral("Arquivo: ") + arquivo,
                                   QStringLiteral("Motivo: nenhum programa aceitou abri-lo")}));
    }
  }
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM eleitor WHERE nome = 'Ana'")), 1);
}

TEST_F(TelasGrupos, FalhaAoGravarAImportacaoNaoDeixaNadaEFechaOProgresso) {
  AbrirVotacao();
  w->BCButtonClick(w->Bele);
  e->EscolherArquivoCsv = [this] { return ArquivoCsv(QByteArray("Ana;1;A\nBeto;2;B\n")); };
  d->conec.ExecuteDirect(QStringLiteral(
      "CREATE TEMP TRIGGER falha BEFORE INSERT ON eleitor WHEN (SELECT COUNT(*) FROM eleitor) >= 1 "
      "BEGIN SELECT RAISE(ABORT, 'falha de teste'); END"));
  dlg.d.respostas = {1};
  QTest::mouseClick(e->Bcsv, Qt::LeftButton);
  EXPECT_EQ(dlg.d.Contar(QStringLiteral("progresso")), 2) << "Verificando, Importando";
  EXPECT_EQ(dlg.d.Contar(QStringLiteral("progresso")), dlg.d.Contar(QStringLiteral("fechar")));
  int c03 = 0;
  for (const auto& l : dlg.d.linhas)
    if (l.tipo == QLatin1String("mensagem") && l.textos.value(0).startsWith(QStringLiteral("MSG C03"))) ++c03;
  EXPECT_EQ(c03, 1) << "one failure, one message";
  EXPECT_FALSE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Importação concluída")));
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM eleitor")) + Int(QStringLiteral("SELECT COUNT(*) FROM grupo")), 0);
  EXPECT_EQ(g->TabGrupo->rowCount(), 0);
}

}  // namespace

// "Importar CSV" opens the program's own open dialog as the other screens do, in the user's documents
// folder (never the folder the program was started from), with the title and the CSV filter; cancelled,
// nothing else is shown.
TEST_F(TelasGrupos, DialogoDoCsvAbreNaPastaDeDocumentos) {
  AbrirVotacao();
  w->BCButtonClick(w->Bele);
  const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  ASSERT_FALSE(documentos.isEmpty());
  ASSERT_TRUE(QDir().mkpath(documentos));
  const QString partida = apoio::NovaPasta(QStringLiteral("partida"));
  dlg.d.linhas.clear();
  const apoio::TDialogoVisto d = apoio::DialogoCanceladoDe(partida, [&] { Clicar(e->Bcsv); });
  EXPECT_EQ(QDir(d.pasta).canonicalPath(), QDir(documentos).canonicalPath());
  EXPECT_NE(QDir(d.pasta).canonicalPath(), QDir(partida).canonicalPath());
  EXPECT_EQ(d.titulo, QStringLiteral("Selecione a lista de eleitores"));
  EXPECT_TRUE(d.filtros.contains(QStringLiteral("*.csv"))) << d.filtros.toStdString();
  EXPECT_FALSE(d.nativo);
  EXPECT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), 1);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM eleitor")), 0);
}
