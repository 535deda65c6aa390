/* A desktop panel for the booth's tests on a virtual X display: a dock window of the given height along
 * the bottom of the screen, which reserves its room (a strut), so that the window manager's work area
 * ends above it as it does above a real panel. It takes no keyboard. Runs until it is ended.
 *   painel_x <altura> */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  const int altura = argc > 1 ? atoi(argv[1]) : 40;
  Display* d = XOpenDisplay(NULL);
  if (!d || altura <= 0) {
    fprintf(stderr, "painel_x: sem display ou altura inválida\n");
    return 1;
  }
  const int tela = DefaultScreen(d);
  const int largura = DisplayWidth(d, tela), alturaTela = DisplayHeight(d, tela);
  Window w = XCreateSimpleWindow(d, RootWindow(d, tela), 0, alturaTela - altura, (unsigned)largura, (unsigned)altura, 0,
                                 BlackPixel(d, tela), 0x303030);
  Atom tipo = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
  Atom doca = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", False);
  XChangeProperty(d, w, tipo, XA_ATOM, 32, PropModeReplace, (unsigned char*)&doca, 1);
  /* left, right, top, bottom, then the start and end of each side */
  long strut[12] = {0, 0, 0, altura, 0, 0, 0, 0, 0, 0, 0, largura - 1};
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32, PropModeReplace,
                  (unsigned char*)strut, 12);
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace, (unsigned char*)strut,
                  4);
  XWMHints dicas = {0};
  dicas.flags = InputHint;
  dicas.input = False;
  XSetWMHints(d, w, &dicas);
  XSizeHints posicao = {0};
  posicao.flags = PPosition | PSize;
  posicao.x = 0;
  posicao.y = alturaTela - altura;
  posicao.width = largura;
  posicao.height = altura;
  XSetWMNormalHints(d, w, &posicao);
  XStoreName(d, w, "painel");
  XMapWindow(d, w);
  XFlush(d);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
  }
}
