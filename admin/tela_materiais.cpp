/*
 * Runs the materials screen: buttons that ask the main window to generate each document, combos
 * that pick the office and group a document covers, and the election's optional link with its QR
 * code. The helpers reach the data module through D(), which throws when it is absent, and close
 * the shared query after each read. The link panel follows the stored usarlink flag:
 * CheckLinkChange shows it, loads the stored link and QR through carregarlink and writes the flag
 * back. Saving, clearing, generating, loading, viewing and deleting act on the votacao row of
 * Atual.VotacaoAtualId and reset the buttons through linklimpar and BotoesDoQr.
 */
#include "admin/tela_materiais.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>
#include <stdexcept>

#include "visual/flexiswitch.h"
#include "admin/uformulario.h"
#include "admin/usalvar.h"
#include "admin/umain.h"
#include "online/uhttp.h"
#include "visual/uvisual.h"
#include "core/uapp.h"
#include "core/ucontexto.h"
#include "core/udat.h"
#include "core/udialogo.h"
#include "core/uqrcode.h"
#include "core/usys.h"

namespace {

// Throws instead of dereferencing a null data module, so each use below fails with a runtime_error
// rather than a null dereference.
TDtm& D() {
  if (!Dtm) throw std::runtime_error("O módulo de dados não foi criado.");
  return *Dtm;
}

// Binds :id to the loaded election and returns the first column of the first row, or 0 when no row
// comes back. The query is closed before returning because the same Query object serves every
// later statement.
qint64 Contar(const QString& sql) {
  TDtm& d = D();
  d.P(sql, {{QStringLiteral("id"), Atual.VotacaoAtualId}});
  const qint64 n = d.Query.Eof() ? 0 : d.Query.Field(0).AsInteger();
  d.Query.Close();
  return n;
}

void Habilitar(QPushButton* b, bool sim) {
  if (sim)
    HabilitarBotao(b);
  else
    DesabilitarBotao(b);
}

// Every combo here is 30 pixels high; only position and width vary.
QComboBox* Combo(QWidget* pai, const char* nome, int x, int y, int w) {
  auto* c = new QComboBox(pai);
  c->setObjectName(QString::fromLatin1(nome));
  c->setGeometry(x, y, w, 30);
  return c;
}

// The warning shown while saving; MensagemLinkSalvoLongo below is the standing label for a link
// already stored too long.
QString MensagemLinkLongo() {
  return QStringLiteral("Ops! O link é longo demais para o QR Code. Use um link de ") + TextoLimiteLinkQr() +
         QLatin1Char('.');
}

QString MensagemLinkSalvoLongo() {
  return QStringLiteral("Este link é longo demais para o QR Code e precisa ser encurtado: limpe-o e salve um link de ") +
         TextoLimiteLinkQr() + QLatin1Char('.');
}

// Bytes that don't load as an image show nothing and raise no error. exec blocks until the modal
// dialog closes; the picture is scaled to fit 560 by 560 keeping its proportions.
void MostrarQrEmJanela(const QByteArray& bytes) {
  QPixmap pm;
  if (!pm.loadFromData(bytes)) return;
  QDialog dlg(Fmain, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint);
  dlg.setObjectName(QStringLiteral("JanelaQr"));
  dlg.setWindowTitle(QStringLiteral("QR Code"));
  dlg.setFixedSize(560, 560);
  auto* l = new QLabel(&dlg);
  l->setAlignment(Qt::AlignCenter);
  l->setPixmap(pm.scaled(560, 560, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  auto* lay = new QVBoxLayout(&dlg);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(l);
  dlg.exec();
}

}  // namespace

TTelaMateriais::TTelaMateriais(TFmain* fmain, QWidget* painel)
    : TTelaBase(fmain, painel, "TelaMateriais"), Pmat(painel) {
  CriarControles();
  // The file dialog and the QR viewer are held in assignable members, so other code can swap them;
  // BlocalClick and BverClick call them only when set.
  EscolherArquivoQr = [this] {
    return EscolherArquivoParaAbrir(Pmat, QStringLiteral("Selecione a imagem do QR Code (PNG)"),
                                    QStringLiteral("Imagem PNG (*.png)"), QStandardPaths::PicturesLocation,
                                    QStringLiteral("png"));
  };
  MostrarQr = MostrarQrEmJanela;
}

void TTelaMateriais::CriarControles() {
  QWidget* p = Pmat;
  Lsimples3 = CriarRotulo(p, "Lsimples3", QStringLiteral("Documentos"), 20, 104, 390, 22);
  Lsimples2 = CriarRotulo(p, "Lsimples2", QStringLiteral("Divulgação"), 430, 104, 390, 22);
  Lmcar = CriarRotulo(p, "Lmcar", QStringLiteral("Cargos e Concorrentes"), 20, 292, 390, 22);
  Lmgru = CriarRotulo(p, "Lmgru", QStringLiteral("Grupos e Eleitores"), 20, 420, 390, 22);
  RotulosEmNegrito({Lsimples2, Lsimples3, Lmcar, Lmgru});

  Blist = CriarBotao(p, "Blist", QStringLiteral("Convocação"), 20, 132, 190, 40);
  Bcheck = CriarBotao(p, "Bcheck", QStringLiteral("Checklist"), 220, 132, 190, 40);
  Blbranco = CriarBotao(p, "Blbranco", QStringLiteral("Em branco"), 20, 180, 190, 40);
  Bicab = CriarBotao(p, "Bicab", QStringLiteral("Cabine"), 220, 180, 190, 40);

  Bicar = CriarBotao(p, "Bicar", QStringLiteral("Cartaz"), 430, 132, 190, 40);
  Bpostagem = CriarBotao(p, "Bpostagem", QStringLiteral("Stories"), 630, 132, 190, 40);
  Bpost = CriarBotao(p, "Bpost", QStringLiteral("Postagem"), 430, 180, 190, 40);

  CcarM = Combo(p, "CcarM", 20, 320, 390);
  Lsemconcorrente = CriarRotulo(p, "Lsemconcorrente", QStringLiteral("Sem concorrentes"), 20, 324, 390, 22);
  Blistcon = CriarBotao(p, "Blistcon", QStringLiteral("Lista"), 20, 360, 110, 40);
  Bconcorrente = CriarBotao(p, "Bconcorrente", QStringLiteral("Individual"), 137, 360, 125, 40);
  Bicon = CriarBotao(p, "Bicon", QStringLiteral("Concorrentes"), 269, 360, 141, 40);

  CgruM = Combo(p, "CgruM", 20, 448, 390);
  Lsemeleitor = CriarRotulo(p, "Lsemeleitor", QStringLiteral("Sem eleitores"), 20, 452, 390, 22);
  Blisteleitor = CriarBotao(p, "Blisteleitor", QStringLiteral("Lista"), 20, 488, 190, 40);
  Btit = CriarBotao(p, "Btit", QStringLiteral("Títulos"), 220, 488, 190, 40);

  // Each document button maps to one document kind here; BotaoDoDocumento holds the reverse
  // mapping and must list the same pairs.
  const struct {
    QPushButton* b;
    TDocumentoMaterial d;
  } botoes[] = {{Blistcon, TDocumentoMaterial::ListaConcorrentes}, {Bicab, TDocumentoMaterial::Cabine},
                {Bicar, TDocumentoMaterial::Cartaz},          {Blist, TDocumentoMaterial::EditalConvocacao},
                {Bpostagem, TDocumentoMaterial::Story},       {Btit, TDocumentoMaterial::TitulosEleitor},
                {Blisteleitor, TDocumentoMaterial::ListaEleitores},
                {Bconcorrente, TDocumentoMaterial::PostagensConcorrentes},
                {Bicon, TDocumentoMaterial::Participantes},   {Bcheck, TDocumentoMaterial::Checklist},
                {Bpost, TDocumentoMaterial::Postagem},        {Blbranco, TDocumentoMaterial::ListaEmBranco}};
  for (const auto& e : botoes) {
    // d is copied because botoes is a local array: a captured reference to e would dangle once
    // CriarControles returns.
    const TDocumentoMaterial d = e.d;
    connect(e.b, &QPushButton::clicked, this, [this, d] {
      Protegido([&] {
        if (fmain_) fmain_->gerarmateriais(d);
      }, "gerarmateriais");
    });
  }

  Lsimples6 = CriarRotulo(p, "Lsimples6", QStringLiteral("Inserir link"), 430, 292, 300, 22);
  RotulosEmNegrito({Lsimples6});
  CheckLink = new TFlexiSwitch(p, QStringLiteral("CheckLink"));
  CheckLink->setGeometry(760, 290, 56, 26);
  connect(CheckLink, &QAbstractButton::toggled, this, [this] { Protegido([&] { CheckLinkChange(); }, "CheckLinkChange"); });

  Plink = new QFrame(p);
  Plink->setObjectName(QStringLiteral("Plink"));
  Plink->setGeometry(430, 320, 390, 290);
  QWidget* f = Plink;
  LLink1 = CriarRotulo(f, "LLink1", QStringLiteral("Link"), 0, 0, 380, 20);
  // The field holds whatever is typed or pasted, whole: the link's length is checked when it is saved.
  Elink = CriarCampo(f, "Elink", 0, 22, 390, std::numeric_limits<int>::max());
  Llink2 = CriarRotulo(f, "Llink2", QStringLiteral("Título do Link"), 0, 58, 380, 20);
  Etlink = CriarCampo(f, "Etlink", 0, 80, 390, 100);
  Bqrsalvar = CriarBotao(f, "Bqrsalvar", QString(), 0, 116, 190, 36);
  Blinklimpar = CriarBotao(f, "Blinklimpar", QString(), 200, 116, 190, 36);
  Bqrsalvar->setToolTip(QStringLiteral("Salvar link"));
  Blinklimpar->setToolTip(QStringLiteral("Limpar link"));
  Lqr1 = CriarRotulo(f, "Lqr1", QStringLiteral("QR Code"), 0, 162, 380, 20);
  RotulosEmNegrito({Lqr1});
  Bqrcodegerar = CriarBotao(f, "Bqrcodegerar", QString(), 0, 186, 92, 36);
  Blocal = CriarBotao(f, "Blocal", QString(), 99, 186, 92, 36);
  Bver = CriarBotao(f, "Bver", QString(), 198, 186, 92, 36);
  Bqrexcluir = CriarBotao(f, "Bqrexcluir", QString(), 297, 186, 93, 36);
  Bqrcodegerar->setToolTip(QStringLiteral("Gerar QR Code"));
  Blocal->setToolTip(QStringLiteral("QR Code de um arquivo PNG"));
  Bver->setToolTip(QStringLiteral("Ver QR Code"));
  Bqrexcluir->setToolTip(QStringLiteral("Excluir QR Code"));
  // The red warning stays hidden until carregarlink finds a stored link that doesn't fit.
  Llinklongo = CriarRotulo(f, "Llinklongo", MensagemLinkSalvoLongo(), 0, 230, 390, 56);
  Llinklongo->setWordWrap(true);
  Llinklongo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Llinklongo->setStyleSheet(QStringLiteral("color: %1;").arg(CorParaHex(CorVermelha)));
  Llinklongo->hide();
  connect(Bqrsalvar, &QPushButton::clicked, this, [this] { Protegido([&] { BqrsalvarClick(); }, "BqrsalvarClick"); });
  connect(Blinklimpar, &QPushButton::clicked, this, [this] { Protegido([&] { BlinklimparClick(); }, "BlinklimparClick"); });
  connect(Bqrcodegerar, &QPushButton::clicked, this,
          [this] { Protegido([&] { BqrcodegerarClick(); }, "BqrcodegerarClick"); });
  connect(Blocal, &QPushButton::clicked, this, [this] { Protegido([&] { BlocalClick(); }, "BlocalClick"); });
  connect(Bver, &QPushButton::clicked, this, [this] { Protegido([&] { BverClick(); }, "BverClick"); });
  connect(Bqrexcluir, &QPushButton::clicked, this, [this] { Protegido([&] { BqrexcluirClick(); }, "BqrexcluirClick"); });
  Plink->hide();
}

// A document kind with no button here yields nullptr, so callers must check it.
QPushButton* TTelaMateriais::BotaoDoDocumento(TDocumentoMaterial d) const {
  switch (d) {
    case TDocumentoMaterial::ListaConcorrentes: return Blistcon;
    case TDocumentoMaterial::Cabine: return Bicab;
    case TDocumentoMaterial::Cartaz: return Bicar;
    case TDocumentoMaterial::EditalConvocacao: return Blist;
    case TDocumentoMaterial::Story: return Bpostagem;
    case TDocumentoMaterial::TitulosEleitor: return Btit;
    case TDocumentoMaterial::ListaEleitores: return Blisteleitor;
    case TDocumentoMaterial::PostagensConcorrentes: return Bconcorrente;
    case TDocumentoMaterial::Participantes: return Bicon;
    case TDocumentoMaterial::Checklist: return Bcheck;
    case TDocumentoMaterial::Postagem: return Bpost;
    case TDocumentoMaterial::ListaEmBranco: return Blbranco;
    default: return nullptr;
  }
}

// Item 0, the all entry, and -1, nothing chosen, both give 0; otherwise the item's data id is
// returned, e.g. CgruM item 2 carries the id of the groups grid's row 2 as GrupoCombo filled it.
qint64 TTelaMateriais::CargoEscolhido() const {
  return CcarM->currentIndex() > 0 ? CcarM->currentData().toLongLong() : 0;
}

qint64 TTelaMateriais::GrupoEscolhido() const {
  return CgruM->currentIndex() > 0 ? CgruM->currentData().toLongLong() : 0;
}

// Signals are blocked so clearing does not run the combos' change handlers.
void TTelaMateriais::IniciarVazia() {
  linklimpar();
  for (QComboBox* c : {CcarM, CgruM}) {
    const QSignalBlocker b(c);
    c->clear();
  }
}

// Only usarlink == 1 counts as on; any other value turns the switch off, gives it the white
// background and hides the link panel.
void TTelaMateriais::CarregarVotacao(const TDadosVotacao& v) {
  if (fmain_) fmain_->FlexiPsiu(CheckLink, v.usarlink == 1 ? 1 : 0);
  CheckLink->DefinirCorFundo(CorParaQColor(v.usarlink == 1 ? CorFundo : CorBranca));
  Plink->setVisible(v.usarlink == 1);
}

void TTelaMateriais::FecharVotacao() {
  if (fmain_) fmain_->FlexiPsiu(CheckLink, 0);
  Plink->hide();
  for (QComboBox* c : {CcarM, CgruM}) {
    const QSignalBlocker b(c);
    c->clear();
    // With no item chosen, CargoEscolhido and GrupoEscolhido give 0.
    c->setCurrentIndex(-1);
  }
}

void TTelaMateriais::materiais() {
  // Concorrentes counted across all offices of the loaded election decide whether the office combo
  // and its three buttons are offered; with none, a label says so instead.
  const bool comConcorrentes =
      Contar(QStringLiteral("SELECT COUNT(*) n FROM concorrente WHERE id_cargo IN "
                            "(SELECT id_cargo FROM cargo WHERE id_votacao = :id)")) > 0;
  Lmcar->setEnabled(comConcorrentes);
  for (QPushButton* b : {Bconcorrente, Bicon, Blistcon}) Habilitar(b, comConcorrentes);
  CcarM->setVisible(comConcorrentes);
  Lsemconcorrente->setVisible(!comConcorrentes);

  // The same test for voters across the election's groups drives the group combo and the Títulos
  // and Lista buttons.
  const bool comEleitores =
      Contar(QStringLiteral("SELECT COUNT(*) n FROM eleitor WHERE id_grupo IN "
                            "(SELECT id_grupo FROM grupo WHERE id_votacao = :id)")) > 0;
  Lmgru->setEnabled(comEleitores);
  for (QPushButton* b : {Btit, Blisteleitor}) Habilitar(b, comEleitores);
  CgruM->setVisible(comEleitores);
  Lsemeleitor->setVisible(!comEleitores);

  // Until the groups screen fills CgruM, it offers "all" alone.
  if (CgruM->count() == 0) {
    const QSignalBlocker b(CgruM);
    CgruM->addItem(QStringLiteral("Todos os grupos"));
  }
  // Both combos return to their first entry, the all entry in CgruM, without firing change
  // handlers.
  for (QComboBox* c : {CcarM, CgruM}) {
    const QSignalBlocker b(c);
    if (c->count() > 0) c->setCurrentIndex(0);
  }
}

// Leaves both fields empty and editable and all six link and QR buttons off; callers then switch
// on only what applies.
void TTelaMateriais::linklimpar() {
  for (QLineEdit* e : {Elink, Etlink}) {
    e->clear();
    e->setEnabled(true);
  }
  for (QPushButton* b : {Bver, Bqrexcluir, Bqrcodegerar, Blocal, Blinklimpar, Bqrsalvar}) DesabilitarBotao(b);
  Llinklongo->hide();
}

// With a stored QR only view and delete are offered; without one only generate and load-from-file.
void TTelaMateriais::BotoesDoQr(bool temQr) {
  Habilitar(Bver, temQr);
  Habilitar(Bqrexcluir, temQr);
  Habilitar(Bqrcodegerar, !temQr);
  Habilitar(Blocal, !temQr);
}

// A missing election row is treated the same as an empty link.
void TTelaMateriais::carregarlink() {
  linklimpar();
  TDtm& d = D();
  d.P(QStringLiteral("SELECT link, tlink, qrcode FROM votacao WHERE id_votacao = :id"),
      {{QStringLiteral("id"), Atual.VotacaoAtualId}});
  QString link, tlink;
  QByteArray qr;
  if (!d.Query.Eof()) {
    link = d.Query.FieldByName(QStringLiteral("link")).AsString();
    tlink = d.Query.FieldByName(QStringLiteral("tlink")).AsString();
    qr = d.BlobFieldToBytes(QStringLiteral("qrcode"));
  }
  d.Query.Close();
  // No stored link: the fields stay editable and only Save is on.
  if (link.isEmpty()) {
    HabilitarBotao(Bqrsalvar);
    return;
  }
  Elink->setText(link);
  Etlink->setText(tlink);
  // A stored link is read-only and Save stays off, so another link can only be saved after Clear.
  Elink->setEnabled(false);
  Etlink->setEnabled(false);
  HabilitarBotao(Blinklimpar);
  BotoesDoQr(!qr.isEmpty());
  // A link stored before its length was checked (or copied with an election) is shown whole, with
  // the word that no document prints it until it is shortened.
  Llinklongo->setVisible(!CabeNoQRCode(link));
}

void TTelaMateriais::CheckLinkChange() {
  // While Atual.TelaCarregada is false the toggle is ignored, so nothing is shown or written.
  if (!Atual.TelaCarregada) return;
  const bool ligado = CheckLink->isChecked();
  if (!ligado) {
    Plink->hide();
    CheckLink->DefinirCorFundo(CorParaQColor(CorBranca));
  } else {
    carregarlink();
    CheckLink->DefinirCorFundo(CorParaQColor(CorFundo));
    Plink->show();
    CheckLink->update();
  }
  // The flag is written after the panel is updated: 1 for on, 0 for off.
  D().E(QStringLiteral("UPDATE votacao SET usarlink = :u WHERE id_votacao = :id"),
        {{QStringLiteral("u"), ligado ? 1 : 0}, {QStringLiteral("id"), Atual.VotacaoAtualId}});
}

void TTelaMateriais::BqrsalvarClick() {
  // Checks run in order: link filled, title filled, link valid, then, after any scheme is added,
  // its length; the first failure shows its message and stops.
  QString link = Elink->text().trimmed();
  if (link.isEmpty()) {
    Mensagem(QStringLiteral("Preencha o link"));
    Elink->setFocus();
    return;
  }
  if (Etlink->text().trimmed().isEmpty()) {
    Mensagem(QStringLiteral("Preencha o título do link"));
    return;
  }
  if (!UrlValida(link)) {
    Mensagem(QStringLiteral("Ops! Parece que o link não é válido"));
    return;
  }
  QString minusc = link;
  for (QChar& c : minusc)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
  if (!minusc.startsWith(QStringLiteral("http://")) && !minusc.startsWith(QStringLiteral("https://")))
    link = QStringLiteral("https://") + link;
  // Every document prints the link as a QR code; a longer one would not read in the smallest of them.
  if (!CabeNoQRCode(link)) {
    Mensagem(MensagemLinkLongo());
    Elink->setFocus();
    return;
  }
  // The title is stored as typed; trimming above only decides whether it is empty.
  D().E(QStringLiteral("UPDATE votacao SET tlink = :t, link = :l WHERE id_votacao = :id"),
        {{QStringLiteral("t"), Etlink->text()}, {QStringLiteral("l"), link}, {QStringLiteral("id"), Atual.VotacaoAtualId}});
  // Reloading makes the saved link read-only and sets the buttons from the stored QR.
  carregarlink();
}

void TTelaMateriais::BlinklimparClick() {
  if (Confirmar(QStringLiteral("Limpar os dados do link e desativar seu uso"), QStringLiteral("Tem certeza?")) != 1) return;
  // The QR becomes an empty value, not NULL; BqrcodegerarClick handles that case.
  D().E(QStringLiteral("UPDATE votacao SET link = '', tlink = '', qrcode = '' WHERE id_votacao = :id"),
        {{QStringLiteral("id"), Atual.VotacaoAtualId}});
  CheckLink->setChecked(false);  // runs CheckLinkChange: panel hidden, usarlink 0
}

bool TTelaMateriais::LinkCabeNoQr() {
  // Elink holds the stored link once saved, since carregarlink fills it; a link that doesn't fit
  // gets the warning and false.
  if (CabeNoQRCode(Elink->text())) return true;
  Mensagem(MensagemLinkLongo());
  return false;
}

void TTelaMateriais::BqrcodegerarClick() {
  // A QR of part of the link would send every document's reader to a wrong address.
  if (!LinkCabeNoQr()) return;
  // A cleared link leaves an empty (not NULL) picture, which the data module would hand back as the
  // stored QR: make and store a real one then, so "QR Code salvo" is true.
  if (D().GetOrCreateQRCodeStream(Atual.VotacaoAtualId, Elink->text(), 512).isEmpty())
    D().SaveQRCodeStreamToDB(Atual.VotacaoAtualId, QRCodePngStream(Elink->text(), 512));
  Mensagem(QStringLiteral("QR Code salvo"));
  BotoesDoQr(true);
}

void TTelaMateriais::BlocalClick() {
  if (!LinkCabeNoQr()) return;
  const QString arquivo = EscolherArquivoQr ? EscolherArquivoQr() : QString();
  // An empty name means the dialog was cancelled.
  if (arquivo.isEmpty()) return;
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("Não foi possível abrir o arquivo escolhido.");
  // StreamEhPng reads from the file, so it is rewound before the whole file, PNG signature
  // included, is read.
  if (!StreamEhPng(&f)) throw std::runtime_error("Arquivo inválido. Selecione uma imagem PNG.");
  f.seek(0);
  const QByteArray bytes = f.readAll();
  f.close();
  // The bytes are stored exactly as read, with no scaling or re-encoding.
  D().SaveQRCodeStreamToDB(Atual.VotacaoAtualId, bytes);
  Mensagem(QStringLiteral("QR Code salvo"));
  BotoesDoQr(true);
}

void TTelaMateriais::BverClick() {
  TDtm& d = D();
  d.P(QStringLiteral("SELECT QRcode FROM votacao WHERE id_votacao = :id"), {{QStringLiteral("id"), Atual.VotacaoAtualId}});
  QByteArray qr;
  // A missing row counts as NULL; NULL and empty both mean no QR, and nothing is shown.
  bool nulo = true;
  if (!d.Query.Eof()) {
    nulo = d.Query.Field(0).IsNull();
    qr = d.Query.Field(0).AsBytes();
  }
  d.Query.Close();
  if (nulo || qr.isEmpty()) return;
  if (MostrarQr) MostrarQr(qr);
}

void TTelaMateriais::BqrexcluirClick() {
  if (Confirmar(QStringLiteral("Tem certeza?")) != 1) return;
  // Deleting sets NULL, unlike Clear's empty value; the buttons then offer generate and load
  // again.
  D().E(QStringLiteral("UPDATE votacao SET QRcode = NULL WHERE id_votacao = :id"),
        {{QStringLiteral("id"), Atual.VotacaoAtualId}});
  Mensagem(QStringLiteral("Excluído"));
  BotoesDoQr(false);
}
