function FindProxyForURL(url, host) {
  var s = 'a'.repeat(40) + 'b';
  for (;;) {
    try { /^(a|a)*$/.test(s); } catch (e) {}
    try { s.match(/^(a+)+$/); } catch (e) {}
    try { s.split(/(a|a)*c/); } catch (e) {}
  }
}
