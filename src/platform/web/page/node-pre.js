// The driver under node: the host's files appear under /host, so that --data-dir and --level name
// real folders, as they do for the native program.
var cellkeepPath = require('path');
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/host');
  FS.mount(NODEFS, { root: '/' }, '/host');
});
Module['arguments'] = (function (args) {
  var out = [];
  var hostPath = function (p) { return '/host' + cellkeepPath.resolve(p); };
  for (var i = 0; i < args.length; ++i) {
    var a = args[i];
    var eq = a.indexOf('=');
    var flag = eq > 0 ? a.slice(0, eq) : a;
    if (flag === '--data-dir' || flag === '--level') {
      if (eq > 0) { out.push(flag + '=' + hostPath(a.slice(eq + 1))); continue; }
      out.push(a);
      if (i + 1 < args.length) out.push(hostPath(args[++i]));
      continue;
    }
    out.push(a);
  }
  return out;
})(process.argv.slice(2));
