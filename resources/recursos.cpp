// The program's own pictures, icons and sounds are compiled into this library as Qt resources.
namespace ciranduvel { int recursosVersao() { return 1; } }
