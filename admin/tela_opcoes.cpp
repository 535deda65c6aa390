/*
 * Builds and runs the options panel: a logo picker with a preview, a button that opens the
 * program's folder, erase-all, the start-up password toggle, the switch that masks printed
 * documents, and a log viewer filtered by category, period and election. Dialogs are reached only
 * through the std::function hooks the constructor sets, so tests can swap them. Each click runs
 * inside Protegido under its own name. At start-up, IniciarTelaOpcoes runs first and then
 * CarregarEstadoTelaOpcoes. Every log listing first calls AjustarFiltroLog, so VotacaoDoFiltro
 * matches what the screen shows.
 */
#include "admin/tela_opcoes.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

#include "visual/flexiswitch.h"
#include "admin/udialog.h"
#include "admin/uformulario.h"
#include "admin/umain.h"
#include "admin/usalvar.h"
#include "visual/uvisual.h"
#include "core/uapp.h"
#include "core/udialogo.h"
#include "core/uini.h"
#include "core/ulog.h"
#include "core/uopcoes.h"
#include "core/usys.h"
#include "core/uvisorlog.h"

namespace {

// Side of the square logo preview, in pixels. Both Ilogo's box and every Previa call use it, so
// the scaled picture always fits the label.
constexpr int kLadoPrevia = 150;

// Scales into a lado×lado box and keeps the aspect ratio: with lado 150, a 1024×512 picture
// becomes 150×75.
QPixmap Previa(const QImage& img, int lado) {
  return QPixmap::fromImage(img).scaled(lado, lado, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

TTelaOpcoes::TTelaOpcoes(TFmain* fmain, QWidget* painel) : TTelaBase(fmain, painel, "TelaOpcoes"), Popc(painel) {
  CriarControles();
  // The hooks default to the real dialogs, and tests overwrite them after construction. Each hook
  // captures this, so it must not outlive the screen.
  EscolherImagem = [this] { return EscolherImagemParaAbrir(Popc); };
  PedirSenhaNova = [this] { return PedirSenhaNovaComDialogo(); };
  PedirSenha = [this](const QString& esperada) { return PedirSenhaComDialogo(esperada); };
}

void TTelaOpcoes::CriarControles() {
  QWidget* p = Popc;
  Llogotitulo = CriarRotulo(p, "Llogotitulo", QStringLiteral("Logo"), 20, 104, 300, 22);
  Ilogo = new QLabel(p);
  Ilogo->setObjectName(QStringLiteral("Ilogo"));
  Ilogo->setGeometry(20, 128, kLadoPrevia, kLadoPrevia);
  Ilogo->setAlignment(Qt::AlignCenter);
  Ilogo->setFrameShape(QFrame::StyledPanel);
  Ilogo->setCursor(Qt::PointingHandCursor);
  // Lets the screen see clicks on the preview, so a click on the picture acts like the "Novo"
  // button (see eventFilter).
  Ilogo->installEventFilter(this);
  Blogo = CriarBotao(p, "Blogo", QStringLiteral("Novo"), 184, 128, 120, 36);
  Blogolimpar = CriarBotao(p, "Blogolimpar", QString(), 312, 128, 44, 36);
  Blogolimpar->setToolTip(QStringLiteral("Remover logo"));
  Llogo = CriarRotulo(p, "Llogo", QStringLiteral("Proporção: \n1:1\nResolução Mínima:\n512 x 512 px"), 184, 172, 200, 90);
  Llogo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  connect(Blogo, &QPushButton::clicked, this, [this] { Protegido([&] { BlogoClick(); }, "BlogoClick"); });
  connect(Blogolimpar, &QPushButton::clicked, this, [this] { Protegido([&] { BlogolimparClick(); }, "BlogolimparClick"); });
  // Off until CarregarEstadoTelaOpcoes finds a non-empty Sistema/Logo setting.
  DesabilitarBotao(Blogolimpar);

  Llocalizar = CriarRotulo(p, "Llocalizar", QStringLiteral("Localize o Ciranduvel em seu computador"), 430, 104, 390, 22);
  Blocalizar = CriarBotao(p, "Blocalizar", QStringLiteral("Localizar"), 430, 128, 150, 36);
  Llimpar = CriarRotulo(p, "Llimpar", QStringLiteral("Apaga configurações salvas"), 430, 176, 390, 22);
  Blimpar = CriarBotao(p, "Blimpar", QStringLiteral("Limpar"), 430, 200, 150, 36);
  Lsenha = CriarRotulo(p, "Lsenha", QStringLiteral("Senha"), 430, 248, 170, 22);
  Bsenha = CriarBotao(p, "Bsenha", QStringLiteral("Inserir"), 430, 272, 150, 36);
  RotulosEmNegrito({Llogotitulo, Llocalizar, Llimpar, Lsenha});
  connect(Blocalizar, &QPushButton::clicked, this, [this] { Protegido([&] { BlocalizarClick(); }, "BlocalizarClick"); });
  connect(Blimpar, &QPushButton::clicked, this, [this] { Protegido([&] { BlimparClick(); }, "BlimparClick"); });
  connect(Bsenha, &QPushButton::clicked, this, [this] { Protegido([&] { BsenhaClick(); }, "BsenhaClick"); });

  // The privacy switch beside the password, in the room the short "Senha" title leaves; its label is
  // as tall as its wrapped text needs, the switch centred on it, all above the log's filters.
  Lmascaratitulo = CriarRotulo(p, "Lmascaratitulo", QStringLiteral("Privacidade nas Impressões"), 610, 248, 214, 22);
  RotulosEmNegrito({Lmascaratitulo});
  Lmascara = CriarRotulo(p, "Lmascara", QStringLiteral("Mascarar documentos nas impressões"), 666, 274, 158, 26);
  Lmascara->setWordWrap(true);
  Lmascara->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The label keeps its width of 158 and grows to the height its wrapped text needs, never below
  // the switch's 26 pixels.
  Lmascara->resize(Lmascara->width(), qMax(26, Lmascara->heightForWidth(Lmascara->width())));
  CheckMascara = new TFlexiSwitch(p, QStringLiteral("CheckMascara"));
  // Centres the 26-pixel switch on the label: a label at y 274 that is 40 tall puts the switch at
  // 274 + (40 − 26) / 2 = 281.
  CheckMascara->setGeometry(610, Lmascara->y() + (Lmascara->height() - 26) / 2, 50, 26);
  connect(CheckMascara, &QAbstractButton::toggled, this,
          [this] { Protegido([&] { CheckMascaraChange(); }, "CheckMascaraChange"); });

  // Log viewer.
  Llog = CriarRotulo(p, "Llog", QStringLiteral("Registros"), 20, 322, 300, 22);
  RotulosEmNegrito({Llog});
  Clogcategoria = new QComboBox(p);
  Clogcategoria->setObjectName(QStringLiteral("Clogcategoria"));
  Clogcategoria->setGeometry(20, 346, 170, 30);
  Clogcategoria->addItems({QStringLiteral("Votações"), QStringLiteral("Sistema")});
  Clogperiodo = new QComboBox(p);
  Clogperiodo->setObjectName(QStringLiteral("Clogperiodo"));
  Clogperiodo->setGeometry(200, 346, 170, 30);
  Clogperiodo->addItems({QStringLiteral("Últimos 7 dias"), QStringLiteral("Últimos 30 dias"), QStringLiteral("Tudo")});
  Ilogvotacoes = new QLabel(QStringLiteral("🗳"), p);
  Ilogvotacoes->setObjectName(QStringLiteral("Ilogvotacoes"));
  Ilogvotacoes->setGeometry(380, 346, 26, 30);
  Ilogvotacoes->setAlignment(Qt::AlignCenter);
  Clogvotacoes = new QComboBox(p);
  Clogvotacoes->setObjectName(QStringLiteral("Clogvotacoes"));
  Clogvotacoes->setGeometry(410, 346, 240, 30);
  CheckDadosTec = new TFlexiSwitch(p, QStringLiteral("CheckDadosTec"));
  CheckDadosTec->setGeometry(664, 348, 50, 26);
  LdadosTec = CriarRotulo(p, "LdadosTec", QStringLiteral("Dados técnicos"), 720, 346, 104, 30);
  // Both combos start with no item chosen, and their signals are blocked meanwhile so no listing
  // runs during construction. Both share ClogcategoriaChange, so a change of period also goes
  // through the category handler.
  for (QComboBox* c : {Clogcategoria, Clogperiodo}) {
    const QSignalBlocker bloqueio(c);
    c->setCurrentIndex(-1);
    connect(c, &QComboBox::currentIndexChanged, this,
            [this] { Protegido([&] { ClogcategoriaChange(); }, "ClogcategoriaChange"); });
  }
  connect(Clogvotacoes, &QComboBox::currentIndexChanged, this,
          [this] { Protegido([&] { ClogvotacoesChange(); }, "ClogvotacoesChange"); });
  connect(CheckDadosTec, &QAbstractButton::toggled, this,
          [this] { Protegido([&] { CheckDadosTecChange(); }, "CheckDadosTecChange"); });

  Mlog = new QPlainTextEdit(p);
  Mlog->setObjectName(QStringLiteral("Mlog"));
  Mlog->setGeometry(20, 384, 804, 216);
  Mlog->setReadOnly(true);
  Mlog->setLineWrapMode(QPlainTextEdit::NoWrap);
  Blogcopiar = CriarBotao(p, "Blogcopiar", QStringLiteral("Copiar"), 20, 608, 150, 36);
  Bloglimpar = CriarBotao(p, "Bloglimpar", QStringLiteral("Limpar este tipo"), 180, 608, 190, 36);
  connect(Blogcopiar, &QPushButton::clicked, this, [this] { Protegido([&] { BlogcopiarClick(); }, "BlogcopiarClick"); });
  connect(Bloglimpar, &QPushButton::clicked, this, [this] { Protegido([&] { BloglimparClick(); }, "BloglimparClick"); });
}

bool TTelaOpcoes::eventFilter(QObject* obj, QEvent* ev) {
  // A mouse release on the preview runs the logo picker and is consumed. Every other event goes to
  // the base filter.
  if (obj == Ilogo && ev->type() == QEvent::MouseButtonRelease) {
    Protegido([&] { BlogoClick(); }, "BlogoClick");
    return true;
  }
  return TTelaBase::eventFilter(obj, ev);
}

// ---- Start-up ------------------------------------------------------------------------------------------

void TTelaOpcoes::IniciarTelaOpcoes() {
  // Only a combo still at −1 is moved to its first item, with signals blocked so start-up triggers
  // no listing; a choice already made stays.
  for (QComboBox* c : {Clogcategoria, Clogperiodo}) {
    if (c->currentIndex() >= 0) continue;
    const QSignalBlocker bloqueio(c);
    c->setCurrentIndex(0);
  }
  const QString logo = LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString());
  QImage img;
  // The preview is filled only when a logo path is stored and the image actually loads; otherwise
  // Ilogo is left as it was.
  if (!logo.isEmpty() && img.load(logo)) Ilogo->setPixmap(Previa(img, kLadoPrevia));
}

void TTelaOpcoes::CarregarEstadoTelaOpcoes(bool senhaGuardada) {
  Bsenha->setText(senhaGuardada ? QStringLiteral("Remover") : QStringLiteral("Inserir"));
  const QString mascarar = LerIni(QStringLiteral("Sistema"), QStringLiteral("Mascarar"), QString());
  // Only "0" or "1" changes the switch. A missing or other value leaves it as built (off). The
  // blocker keeps CheckMascaraChange from writing the value straight back.
  if (mascarar == QLatin1String("0") || mascarar == QLatin1String("1")) {
    const QSignalBlocker bloqueio(CheckMascara);
    CheckMascara->setChecked(mascarar == QLatin1String("1"));
  }
  if (!LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString()).isEmpty()) HabilitarBotao(Blogolimpar);
  else DesabilitarBotao(Blogolimpar);
}

// ---- Logo, folder, erase-all ---------------------------------------------------------------------------

void TTelaOpcoes::BlogoClick() {
  // A missing hook or a cancelled dialog gives an empty name, and nothing changes.
  const QString arquivo = EscolherImagem ? EscolherImagem() : QString();
  if (arquivo.isEmpty()) return;
  QImage ajustada;
  QString gravado;
  // A refused picture changes nothing, whatever stopped it (the picture, its file, the setting): the
  // preview keeps showing the logo in use, or nothing when none is set.
  if (!DefinirLogo(arquivo, ajustada, &gravado)) return;
  Ilogo->setPixmap(Previa(ajustada, kLadoPrevia));
  HabilitarBotao(Blogolimpar);
  // The main window's logo is reloaded from the path DefinirLogo stored, not from the chosen file,
  // at 84×84. If that load fails, the Logo setting is cleared after the message.
  if (fmain_ && fmain_->IlogoP) {
    QPixmap pm;
    if (pm.load(gravado)) {
      fmain_->IlogoP->setPixmap(pm.scaled(84, 84, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
      Mensagem(QStringLiteral("MSG C04: Não foi possível carregar o arquivo"));
      GravarIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString());
    }
  }
}

void TTelaOpcoes::BlogolimparClick() {
  // Nothing happens unless PedirRemoverLogo agrees. The main window then falls back to the
  // built-in resource logo; if that resource does not load, its current picture stays.
  if (!PedirRemoverLogo()) return;
  Ilogo->clear();
  if (fmain_ && fmain_->IlogoP) {
    QPixmap logo(QStringLiteral(":/imagens/logo.png"));
    if (!logo.isNull()) fmain_->IlogoP->setPixmap(logo.scaled(84, 84, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
  DesabilitarBotao(Blogolimpar);
}

void TTelaOpcoes::BlocalizarClick() {
  // The folder is the executable's own folder. On failure, the message names its absolute path.
  const QString pasta = QCoreApplication::applicationDirPath();
  if (AbrirNoWindows(pasta)) return;
  Mensagem(QStringLiteral("Não foi possível abrir a pasta do Ciranduvel."),
           QStringLiteral("Pasta: ") + QDir(pasta).absolutePath(), QStringLiteral("Motivo: nenhum programa aceitou abri-la"));
}

void TTelaOpcoes::BlimparClick() { PedirApagarTudo(); }

// ---- Password ------------------------------------------------------------------------------------------

QString TTelaOpcoes::PedirSenhaNovaComDialogo() {
  // Only "Salvar" and "Cancelar" are shown. Anything but mrYes returns a null QString. An accepted
  // empty field returns a non-null empty string, so BsenhaClick's isNull check tells a cancel
  // apart from a blank password.
  TFdialog dlg(fmain_);
  dlg.DefinirLinhas(QStringLiteral("Digite sua nova senha, até seis dígitos:"), QString(), QString());
  dlg.Bnao->hide();
  dlg.Bsim->setText(QStringLiteral("Salvar"));
  dlg.Bsim->show();
  dlg.Bcan->setText(QStringLiteral("Cancelar"));
  dlg.Bcan->show();
  EstilizarBotaoPadrao(dlg.Bsim);
  EstilizarBotaoPadrao(dlg.Bcan);
  dlg.PrepararSenhaNova();
  if (dlg.exec() != TFdialog::mrYes) return QString();
  const QString t = dlg.Esenha->text();
  return t.isNull() ? QStringLiteral("") : t;
}

// "Resetar" (Bnao) goes to SenhaResetarClick. The lambda captures dlg by reference, which is valid
// only while exec runs. Only mrYes counts as the right password.
bool TTelaOpcoes::PedirSenhaComDialogo(const QString& esperada) {
  TFdialog dlg(fmain_);
  dlg.DefinirLinhas(QStringLiteral("Digite corretamente sua senha:"), QString(), QString());
  dlg.Bsim->setText(QStringLiteral("Salvar"));
  dlg.Bnao->setText(QStringLiteral("Resetar"));
  dlg.Bcan->setText(QStringLiteral("Cancelar"));
  for (QPushButton* b : {dlg.Bsim, dlg.Bnao, dlg.Bcan}) {
    b->show();
    EstilizarBotaoPadrao(b);
  }
  dlg.PrepararSenhaVerificar(esperada);
  dlg.AoClicarBnao = [this, &dlg](QPushButton*) { SenhaResetarClick(&dlg); };
  return dlg.exec() == TFdialog::mrYes;
}

bool TTelaOpcoes::verificarsenha() {
  // A missing PedirSenha hook counts as a wrong password, so verification fails rather than
  // passing.
  return VerificarSenhaCom([this](const QString& esperada) { return PedirSenha && PedirSenha(esperada); });
}

void TTelaOpcoes::SenhaResetarClick(TFdialog* prompt) {
  // The callback ends the prompt with mrCancel, so the PedirSenhaComDialogo that opened it returns
  // false.
  PedirApagarTudo([prompt] {
    if (prompt) prompt->done(TFdialog::mrCancel);
  });
}

void TTelaOpcoes::BsenhaClick() {
  // The reads come before any write: one that fails changes nothing, and the screen stays open.
  bool guardada = false;
  // The caption is first set from the stored state read here, which corrects a caption left stale
  // by an earlier failed write.
  if (!ComLeituraDaConfiguracao([&] { guardada = SenhaGuardada(); })) return;
  if (!guardada) {
    Bsenha->setText(QStringLiteral("Inserir"));
    if (!ConfirmarInserirSenha()) return;
    // A null result means cancelled. An empty but non-null result is passed on as the new
    // password.
    const QString digitada = PedirSenhaNova ? PedirSenhaNova() : QString();
    if (digitada.isNull()) return;
    // The write's own result decides the caption.
    if (GravarSenhaNova(digitada)) Bsenha->setText(QStringLiteral("Remover"));
    return;
  }
  Bsenha->setText(QStringLiteral("Remover"));
  bool conferida = false;
  // A failed read, a cancel or a wrong password returns with the caption left as "Remover".
  if (!ComLeituraDaConfiguracao([&] { conferida = verificarsenha(); }) || !conferida) return;
  // Said only once the cleared password is stored; a failed write leaves the button as it was.
  if (!RemoverSenha()) {
    Mensagem(QString::fromUtf8(kMensagemConfiguracaoNaoSalva));
    return;
  }
  Mensagem(QStringLiteral("Sua senha foi deletada e não será mais solicitada"));
  Bsenha->setText(QStringLiteral("Inserir"));
}

// ---- Privacy of the printed documents ------------------------------------------------------------------

void TTelaOpcoes::CheckMascaraChange() {
  // Writes "1" for on and "0" for off, the same values CarregarEstadoTelaOpcoes accepts.
  const QString valor = CheckMascara->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  // The write's own result decides; a later read of the file does not undo a stored change.
  if (GravarIni(QStringLiteral("Sistema"), QStringLiteral("Mascarar"), valor)) return;
  // The settings file already logged the failure; the switch shows what the documents will do.
  {
    const QSignalBlocker bloqueio(CheckMascara);
    // Flipped back with signals blocked, so this handler does not run again and retry the write.
    CheckMascara->setChecked(!CheckMascara->isChecked());
  }
  Mensagem(QStringLiteral("Não foi possível salvar a configuração"),
           QStringLiteral("A privacidade nas impressões continua como estava"));
}

// ---- Log viewer ----------------------------------------------------------------------------------------

int TTelaOpcoes::Categoria() const { return CategoriaLogDoIndice(Clogcategoria->currentIndex()); }

// The raw index, in the order CriarControles added the items: 0 is 7 days, 1 is 30 days, 2 is
// everything, and −1 means none chosen.
int TTelaOpcoes::Periodo() const { return Clogperiodo->currentIndex(); }

qint64 TTelaOpcoes::VotacaoDoFiltro() const {
  // 0 means no election filter: either the combo is hidden (Sistema category) or nothing is
  // chosen. The "Todas as votações" item also carries 0.
  if (Clogvotacoes->isHidden() || Clogvotacoes->currentIndex() < 0) return 0;
  return Clogvotacoes->currentData().toLongLong();
}

void TTelaOpcoes::AjustarFiltroLog() {
  // Index 1 is "Sistema", which has no elections, so the election filter and its icon are hidden.
  if (Clogcategoria->currentIndex() == 1) {
    Clogvotacoes->hide();
    Ilogvotacoes->hide();
    return;
  }
  Clogvotacoes->show();
  Ilogvotacoes->show();
  // The election list is filled only the first time it is needed. A filled list keeps its choice,
  // and when nothing is chosen the first item is picked silently.
  if (Clogvotacoes->count() == 0) PreencherVotacoesLog();
  if (Clogvotacoes->currentIndex() < 0 && Clogvotacoes->count() > 0) {
    const QSignalBlocker bloqueio(Clogvotacoes);
    Clogvotacoes->setCurrentIndex(0);
  }
}

void TTelaOpcoes::PreencherVotacoesLog() {
  // Each refill goes back to item 0 ("all"), so any election chosen before is lost. Signals stay
  // blocked throughout, so the refill triggers no listing.
  const QSignalBlocker bloqueio(Clogvotacoes);
  Clogvotacoes->clear();
  Clogvotacoes->addItem(QStringLiteral("Todas as votações"), QVariant::fromValue<qint64>(0));
  for (const auto& v : VotacoesComLog()) Clogvotacoes->addItem(v.titulo, QVariant::fromValue<qint64>(v.id));
  Clogvotacoes->setCurrentIndex(0);
}

void TTelaOpcoes::AtualizarListaLog() {
  // With the technical switch on and a main window present, FlexiPsiu is called for it. Without a
  // main window, the switch is turned off silently. Either way, this listing always asks for lines
  // without technical data.
  if (CheckDadosTec->isChecked() && fmain_) fmain_->FlexiPsiu(CheckDadosTec, 0);
  else if (CheckDadosTec->isChecked()) {
    const QSignalBlocker bloqueio(CheckDadosTec);
    CheckDadosTec->setChecked(false);
  }
  AjustarFiltroLog();
  const QStringList linhas = LinhasDoVisorLog(Categoria(), Periodo(), VotacaoDoFiltro(), false);
  Mlog->clear();
  // An empty result shows the no-records text instead of a blank box.
  Mlog->setPlainText(linhas.isEmpty() ? QString::fromUtf8(kSemRegistrosLog) : linhas.join(QLatin1Char('\n')));
}

void TTelaOpcoes::CheckDadosTecChange() {
  Mlog->clear();
  AjustarFiltroLog();
  // The listing follows the switch. Unlike AtualizarListaLog, an empty result leaves the box
  // blank.
  const QStringList linhas = LinhasDoVisorLog(Categoria(), Periodo(), VotacaoDoFiltro(), CheckDadosTec->isChecked());
  if (!linhas.isEmpty()) Mlog->setPlainText(linhas.join(QLatin1Char('\n')));
}

void TTelaOpcoes::ClogcategoriaChange() {
  // Runs for both category and period changes. On "Votações" (index 0) it refills the elections,
  // so changing the period also resets the election filter to "all".
  if (Clogcategoria->currentIndex() == 0) PreencherVotacoesLog();
  AtualizarListaLog();
}

void TTelaOpcoes::ClogvotacoesChange() { AtualizarListaLog(); }

void TTelaOpcoes::BloglimparClick() {
  // Only a Confirmar result of 1 proceeds. The filter is adjusted before deleting, so the deletion
  // uses the same three filters as the listing it then redraws.
  if (Confirmar(QStringLiteral("Tem certeza?")) != 1) return;
  AjustarFiltroLog();
  ApagarLogs(Categoria(), Periodo(), VotacaoDoFiltro());
  AtualizarListaLog();
}

void TTelaOpcoes::BlogcopiarClick() {
  // Copies the text exactly as shown, including the no-records text when that is what the box
  // holds.
  QGuiApplication::clipboard()->setText(Mlog->toPlainText());
  Mensagem(QStringLiteral("Dados copiados para a área de transferência"));
}

void TTelaOpcoes::MostrarLogSistema() {
  {
    // The index is set silently and the handler is called once directly, so exactly one listing
    // runs, even when "Sistema" was already chosen and no signal would fire.
    const QSignalBlocker bloqueio(Clogcategoria);
    Clogcategoria->setCurrentIndex(1);
  }
  ClogcategoriaChange();
}
