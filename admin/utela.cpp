/*
 * Checks the display in three steps. MedirTela reads the scale and usable area of the form's
 * screen. AvaliarTela turns those figures into a result and message lines without touching the UI.
 * VerificarTela runs both and shows the message.
 */
#include "admin/utela.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "core/udialogo.h"
#include "core/usys.h"

TAvaliacaoTela AvaliarTela(int escala, int largura, int altura, int minLargura, int minAltura, bool estrito) {
  TAvaliacaoTela r;
  // The scale is checked first, and a scale fault hides a size fault. For example, a scale of 125
  // on a 1024 x 600 area gives only the scale message.
  if (escala != 100) {
    r.mensagem = true;
    r.l1 = QStringLiteral("Para usar o Ciranduvel é necessário Escala do sistema em 100%");
    r.l2 = QStringLiteral("Atual: ") + QString::number(escala) + QStringLiteral("%");
    r.l3 = QStringLiteral("Ajuste a Escala: na área de trabalho, acesse Configurações > Tela > Escala");
  } else if (largura < minLargura || altura < minAltura) {
    r.mensagem = true;
    r.l1 = QStringLiteral("Para usar o Ciranduvel, é ncessáriao Resolução de Tela Mínima de : ") +
           QString::number(minLargura) + QStringLiteral(" x ") + QString::number(minAltura);
    r.l2 = QStringLiteral("Atual: ") + QString::number(largura) + QStringLiteral(" x ") + QString::number(altura);
    r.l3 = QStringLiteral("Ajuste a Resolução: na área de trabalho, acesse Configurações > Tela > Resolução de Tela");
  }
  // When estrito is false, a fault still fills the message but ok stays true. For example,
  // mensagem true with estrito false gives ok true.
  r.ok = !(r.mensagem && estrito);
  return r;
}

void MedirTela(const QWidget* form, int& escala, int& largura, int& altura) {
  const QScreen* tela = form ? form->screen() : nullptr;
  if (!tela) tela = QGuiApplication::primaryScreen();
  escala = EscalaTelaPercentual(tela);
  // If no work area is found, the whole screen geometry is used instead. With no screen at all the
  // size is 0 x 0, which fails any positive minimum.
  if (!AreaUtilDoMonitor(tela, largura, altura)) {
    largura = 0;
    altura = 0;
    if (tela) {
      largura = tela->geometry().width();
      altura = tela->geometry().height();
    }
  }
}

bool VerificarTela(const QWidget* form, int minLargura, int minAltura, bool estrito) {
  int escala = 100, largura = 0, altura = 0;
  MedirTela(form, escala, largura, altura);
  const TAvaliacaoTela r = AvaliarTela(escala, largura, altura, minLargura, minAltura, estrito);
  if (r.mensagem) Mensagem(r.l1, r.l2, r.l3);
  return r.ok;
}
