"""gorvant --league at a hub: 20 member packets of 200 players each merged,
the table published and queued for every member. Prints the median of 7 runs.
Usage: python3 bench/league_exchange.py [build/gorvant]"""
import hmac, hashlib, os, shutil, subprocess, sys, tempfile, time, statistics
G = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "gorvant"))
root = tempfile.mkdtemp(prefix="gvleague-")
os.makedirs(root+"/out"); os.makedirs(root+"/in")
N, P = 20, 200
keys={n: f"member-key-number-{n:04}" for n in range(2, N+2)}
cfg=["league Bench","address 1:1/1","role hub","outbound out","inbound in"]+[f"member 1:1/{n} {k} Board {n}" for n,k in keys.items()]
open(root+"/LEAGUE.CFG","w").write("\r\n".join(cfg)+"\r\n")
open(root+"/money.dat","wb").write(b'"Hank",400,"12-12-2026"\r\n"dummy record",0,"11-03-1994"\r\n')
pk={}
for n,k in keys.items():
    body=(f"GORVANT LEAGUE 1\r\nkind results\r\nleague Bench\r\nfrom 1:1/{n}\r\nto 1:1/1\r\nseason 1\r\nsequence 1\r\ntime 2026-12-12 10:00:00\r\n"
          + "".join(f'player "Player {n}-{i}",{(n*7919+i*104729)%999},"12-12-2026"\r\n' for i in range(P)) + "end\r\n").encode()
    pk[f"gvl_1-1-{n}-0_1-1-1-0_000000000001.glp"]=body+b"signature "+hmac.new(k.encode(),body,hashlib.sha256).hexdigest().encode()+b"\r\n"
times=[]
for run in range(7):
    for f in ("LEAGUE.STD","LEAGUE.TBL","LEAGUE.DAT"):
        if os.path.exists(root+"/"+f): os.remove(root+"/"+f)
    shutil.rmtree(root+"/out"); os.makedirs(root+"/out"); shutil.rmtree(root+"/league.out", ignore_errors=True)
    for n,d in pk.items(): open(root+"/in/"+n,"wb").write(d)
    t=time.monotonic(); r=subprocess.run([G,"--league"],cwd=root,capture_output=True); times.append(time.monotonic()-t)
    assert r.returncode==0 and not os.listdir(root+"/in"), r
shutil.rmtree(root, ignore_errors=True)
print("packet bytes", len(next(iter(pk.values()))), "median s", round(statistics.median(times),3), "runs", [round(x,3) for x in times])
