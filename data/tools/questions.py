"""The question bank as written: one question a line, in the form

    ANSWER TOPICS: QUESTION

ANSWER is T or F; TOPICS names, separated by commas, the facts and people
the question is about (two questions sharing a topic are never asked within
one window of sixteen, so no game asks the same fact twice or gives one
answer away with another); QUESTION is at most 74 characters and holds no
double quote.

Every question is true or false as of 2026 in a way that does not change
from season to season (a record is "retired as the leader", not "holds the
record"), and names its league wherever the rule differs between the NFL,
college, high school or Canadian football.

make_data.py writes these questions to Triv1.dat in an order that no simple
guessing pattern beats; check_data.py checks the file against the topics.
"""

QUESTIONS_TEXT = """\
T rule-td-value: A touchdown is worth six points before the try.
F sb1: The Kansas City Chiefs won the first Super Bowl.
T field-length: An NFL field is 100 yards long from goal line to goal line.
F rule-ten-yards: A team must gain fifteen yards to earn a new first down.
T grange: Red Grange was nicknamed the Galloping Ghost.
T rule-fg-value: A field goal is worth three points.
F field-crossbar: The crossbar of a goal post is 15 feet above the ground.
T dolphins72,shula: The 1972 Miami Dolphins won every game including the Super Bowl.
F rule-fair-catch: A player who makes a fair catch may then run the ball upfield.
T field-endzone: In the NFL each end zone is ten yards deep.
F butkus: Dick Butkus played linebacker for the Green Bay Packers.
T rule-safety: A safety scores two points for the defense.
F hof: The Pro Football Hall of Fame is located in Chicago.
T rule-eleven: An NFL team may have at most eleven players on the field for a play.
T namath,sb3: Joe Namath guaranteed a win before the Jets won Super Bowl III.
F rule-pat: In the NFL a kicked extra point after a touchdown is worth two points.
T field-width: An NFL field is 160 feet wide.
T immaculate,franco: Franco Harris made the Immaculate Reception for the Pittsburgh Steelers.
F rule-offside: An offside foul costs the guilty team fifteen yards.
T rule-goal-line: The goal line itself is part of the end zone.
F brady: Tom Brady won all of his Super Bowl titles with the Patriots.
T rule-quarters: An NFL game has four quarters of fifteen minutes each.
F officials-shirts: NFL officials wear blue and white striped shirts.
T camp: Walter Camp is known as the Father of American Football.
F rule-td-plane: For a touchdown the whole ball must cross the goal line.
T field-yard-lines: Yard lines cross the field every five yards.
F the-catch: Dwight Clark made The Catch against the Los Angeles Rams.
T rule-false-start: A false start by the offense is a five-yard penalty.
T first-game: The first college football game was Rutgers against Princeton in 1869.
F rule-pass-behind: A forward pass may be thrown from well past the line of scrimmage.
T sanders: Barry Sanders played his entire NFL career with the Detroit Lions.
T rule-two-point: The NFL's two-point try is snapped from the two-yard line.
T rule-one-pass: In the NFL a team may throw only one forward pass on a play.
F ice-bowl: The Dallas Cowboys won the 1967 Ice Bowl in Green Bay.
T field-uprights: NFL goal post uprights stand 18 feet 6 inches apart.
T rule-lateral: A lateral pass may be thrown anywhere on the field.
F heisman-award: The Heisman Trophy is given each year to the best NFL player.
T sb1-date: The first Super Bowl was played in January 1967.
T rule-delay: In the NFL, letting the play clock run out costs the offense five yards.
T field-pylons: Pylons mark the corners of each end zone.
F montana: Joe Montana played his whole NFL career with the 49ers.
T rule-forward-pitch: A pitch that travels forward counts as a forward pass.
F merger: The AFL and NFL merger took full effect in 1985.
T emmitt: Emmitt Smith retired as the NFL's career rushing leader.
T rule-kickoff-half: Each half of an NFL game begins with a kickoff.
F field-post-position: NFL goal posts stand on the goal lines at the front of the end zones.
T equip-leather: The official NFL ball is made of cowhide leather.
F paul-brown: The Cleveland Browns were named after the running back Jim Brown.
T rule-down: In college football a runner is down once his knee touches the ground.
F sb42: The 2007 New England Patriots won every game including the Super Bowl.
T rule-catch-feet: NFL catches need two feet in bounds while college catches need one.
F rule-after-fg: In the NFL a team that kicks a field goal then receives the kickoff.
T peyton: Peyton Manning won Super Bowls with both the Colts and the Broncos.
T mnf: Monday Night Football first aired on ABC in 1970.
T rule-safety-kick: In the NFL, after a safety the team scored upon must free kick.
F flutie: Doug Flutie threw his famous Hail Mary pass for Notre Dame.
T apfa-1920: The league that became the NFL was founded in 1920.
F rule-sideline: A player who steps on the sideline is still in bounds.
T rule-interception: An interception is a forward pass caught by a defensive player.
F deion: Deion Sanders never played Major League Baseball.
T sb51: Super Bowl LI was the first Super Bowl decided in overtime.
F term-pick-six: A pick six is a touchdown scored on a kickoff return.
T officials-cap: The NFL referee wears a white cap while the other officials wear black.
F marino: Dan Marino won two Super Bowls with the Miami Dolphins.
T rule-timeouts: Each NFL team gets three timeouts in each half.
F bears85: The Super Bowl Shuffle was recorded by the Dallas Cowboys.
T rule-drop-kick: A drop kick is made as the ball bounces up off the ground.
F nfl-ties: An NFL playoff game can end in a tie after one overtime period.
T bills-sb: The Buffalo Bills lost four Super Bowls in a row in the 1990s.
F term-punt: A punt is kicked while a teammate holds the ball on the ground.
T sayers: Gale Sayers once scored six touchdowns in a single NFL game.
F rule-tee: NFL kickers may use a tee when trying a field goal.
T steel-curtain: The Steel Curtain was the nickname of the Pittsburgh Steelers defense.
F purple-people: The Purple People Eaters played for the Los Angeles Rams.
T term-sack: A sack is a tackle of the passer behind the line of scrimmage.
F thorpe,halas: George Halas was the first president of the league that became the NFL.
T dempsey: Tom Dempsey kicked a 63-yard field goal for the Saints in 1970.
F rule-incomplete: A forward pass that hits the ground before it is caught is complete.
T nfl-ties: An NFL regular season game can still end in a tie after overtime.
F rockne: Knute Rockne was the famous head coach at the University of Michigan.
T trophy: The Vince Lombardi Trophy goes to the winner of the Super Bowl.
F rule-fumble-advance: Defenders may not advance a recovered fumble in the NFL.
T music-city: The Music City Miracle was a kickoff return for the Tennessee Titans.
F reggie: Reggie White was known as the Minister of Offense.
T rule-onside: On an onside kick the kicking team may recover the ball after 10 yards.
F forward-pass-1906: The forward pass was legal from the very first college football game.
T rose-bowl: The Rose Bowl is the oldest college bowl game still played.
F elway: John Elway never won a Super Bowl.
T challenge-flag: Coaches throw a red flag to challenge a ruling in the NFL.
T favre: Brett Favre once started 297 regular season games in a row.
T payton,bears85: Walter Payton won a Super Bowl with the Chicago Bears.
F term-shotgun: In the shotgun formation the quarterback takes the snap under center.
T sb42,tyree: David Tyree made the Helmet Catch in Super Bowl XLII.
F sb-site: The Super Bowl is played at the home field of the higher seeded team.
T sudden-death-1958: The 1958 NFL Championship Game was decided in sudden death overtime.
F sanders,payton: Barry Sanders was nicknamed Sweetness.
T rule-facemask: Twisting an opponent's face mask is a 15-yard foul in the NFL.
F term-blitz: A blitz sends extra receivers deep on a passing play.
T thorpe: Jim Thorpe won Olympic gold medals before playing pro football.
T sb50: Super Bowl 50 was written with Arabic numerals instead of Roman ones.
F rule-touchback-punt: In the NFL a touchback on a punt puts the ball on the 35-yard line.
T rule-grounding: Intentional grounding can be called against a passer.
F rule-pi: Pass interference can only be called against the defense.
F rule-holding: Offensive holding in the NFL is a twenty-yard penalty.
F rule-roughing-passer: Roughing the passer in the NFL is a five-yard penalty.
F rule-seven-on-line: An NFL offense needs at least nine players on the line at the snap.
F rule-eligible: In the NFL a lineman may never catch a forward pass, even if he reports.
F rule-coin-toss: In the NFL the home team's captain calls the opening coin toss.
T rule-two-minute: The NFL gives a two-minute warning near the end of each half.
T rule-spike: An NFL quarterback may spike the ball at once to stop the clock.
F rule-down: In the NFL a runner who slips and falls untouched is down at once.
T rule-unsportsmanlike: Unsportsmanlike conduct in the NFL is a fifteen-yard foul.
T rule-def-holding: Defensive holding in the NFL gives the offense an automatic first down.
T rule-pi: Defensive pass interference in the NFL is a spot foul.
F rule-pi: College pass interference by the defense is always enforced at the spot.
T rule-fg-any-down: A field goal may be tried on any down.
F rule-pat-2015: The NFL moved the extra point snap back to the 15-yard line in 1975.
F two-point-1994: The NFL added the two-point conversion in 1974.
F two-point-ncaa: College football did not allow a two-point conversion until 2000.
T rule-fair-catch: In the NFL a fair catch is signaled by waving one arm above the head.
T forward-pass-1906: The forward pass became legal in American football in 1906.
F rule-offsetting: When fouls offset in the NFL the offense loses the down.
T rule-los: The line of scrimmage is set where the ball is spotted before a play.
T rule-muff: The kicking team may recover a punt muffed by the receiving team.
T field-end-line: The end line is the back boundary of an end zone.
T field-hash: Hash marks are closer together in the NFL than in college football.
F field-uprights-hs: High school goal post uprights are narrower than NFL uprights.
T field-uprights: College goal post uprights are 18 feet 6 inches apart, as in the NFL.
T equip-pigskin: A football is often called a pigskin.
F equip-stripes: The official NFL ball has white stripes around each end.
F equip-duke: The Duke is the nickname of the Super Bowl trophy.
F equip-wilson: Spalding has made every official NFL football since 1941.
F equip-shape: An American football is shaped like a perfect sphere.
T equip-helmet-1943: The NFL made helmets mandatory for all players in 1943.
F equip-facemask: Face masks were on every NFL helmet from the league's first season.
T field-down-box: The down box on the sideline shows which down is being played.
F term-red-zone: The red zone is the area between the two 40-yard lines.
T term-hail-mary: A Hail Mary is a long desperation pass near the end of a half.
T staubach,term-hail-mary: Roger Staubach gave the Hail Mary pass its name.
F term-nickel: A nickel defense uses five defensive linemen.
F term-dime: A dime defense uses ten defensive backs.
F term-wishbone: The wishbone offense puts five running backs behind the quarterback.
F term-i-formation: In the I formation the fullback lines up behind the tailback.
T walsh: Bill Walsh is linked with the West Coast offense.
F walsh: Bill Walsh coached the Dallas Cowboys to three Super Bowl titles.
T term-coffin-corner: A coffin corner punt aims to go out of bounds near the goal line.
T term-audible: An audible is a play call changed at the line of scrimmage.
T term-play-action: A play action pass begins with a fake handoff.
F term-kneel: A quarterback kneel is a play used to stop the game clock.
F term-squib: A squib kick is a long, high kickoff that sails into the end zone.
T boise-2007: Boise State beat Oklahoma with a Statue of Liberty play in 2007.
T rule-clipping: Clipping is an illegal block from behind.
T season-length: The NFL first scheduled sixteen regular season games per team in 1978.
F season-length: The NFL first played a seventeen-game regular season in 2011.
T packers-sb1,lombardi: The Green Bay Packers won the first two Super Bowls.
F lombardi,sb1: Vince Lombardi coached the Chiefs in the first Super Bowl.
T sb1-venue: Super Bowl I was played at the Los Angeles Memorial Coliseum.
T sb1-name: The first Super Bowl was called the AFL-NFL World Championship Game.
T steelers-70s: The Steelers won Super Bowls after the 1974, 1975, 1978 and 1979 seasons.
T 49ers-88-89: The 49ers won the Super Bowl after both the 1988 and 1989 seasons.
T cowboys-90s: The Dallas Cowboys won three Super Bowls in four seasons in the 1990s.
F vikings-sb: The Minnesota Vikings won two Super Bowls in the 1970s.
T sb3: The New York Jets were the first AFL team to win a Super Bowl.
F sb4,vikings-sb: The Minnesota Vikings beat the Kansas City Chiefs in Super Bowl IV.
F sb5: The Baltimore Colts won Super Bowl V with a touchdown in overtime.
T bears85: The 1985 Chicago Bears lost only one game in the regular season.
F sb36: The St. Louis Rams beat the New England Patriots in Super Bowl XXXVI.
F legion-of-boom: The Legion of Boom was the Denver Broncos' defensive backfield.
F doomsday: The Doomsday Defense belonged to the Kansas City Chiefs.
F fearsome-foursome: The Fearsome Foursome was the offensive line of the Chicago Bears.
T orange-crush: The Orange Crush defense played for the Denver Broncos.
F no-name: The No-Name Defense belonged to the New York Giants of the 1980s.
F monsters-midway: Monsters of the Midway is a nickname of the Green Bay Packers.
T hogs: The Hogs were the offensive line of Washington's NFL team in the 1980s.
F greatest-show: The Greatest Show on Turf was the offense of the Minnesota Vikings.
T coryell: The Air Coryell offense was named after coach Don Coryell.
T four-horsemen: The Four Horsemen were a Notre Dame backfield of the 1920s.
F four-horsemen: The Four Horsemen of 1924 were the backfield of Army's team.
T gipp: The Gipper was a nickname of Notre Dame's George Gipp.
F gipp: John Wayne played George Gipp in a film about Knute Rockne.
T ice-bowl,starr: Bart Starr scored the winning touchdown of the Ice Bowl on a sneak.
T heidi: The Heidi Game took its name from a TV film that cut off the game's end.
F heidi: The New York Jets beat the Oakland Raiders in the Heidi Game.
T holy-roller: The Holy Roller was a fumbled-forward touchdown by the Oakland Raiders.
F tuck-rule: The Tuck Rule game was played indoors under a dome.
T sea-of-hands: The Sea of Hands was a Raiders touchdown catch against the Dolphins.
T minneapolis-miracle: The Minneapolis Miracle was a last-play touchdown by the Vikings.
F meadowlands: The Miracle at the Meadowlands was a Giants fumble returned by Dallas.
F the-catch: The Catch by Dwight Clark came in a Super Bowl.
T elway: John Elway led The Drive against the Cleveland Browns.
F the-fumble: The Fumble was a goal-line fumble by Cleveland's Jim Brown.
T immaculate: The Immaculate Reception came in a playoff game against the Raiders.
F epic-miami: The Epic in Miami was a Super Bowl between the Dolphins and the Rams.
F freezer-bowl: The Freezer Bowl was played in Miami.
F the-comeback: The Bills once won a playoff game after trailing by 42 points.
T sb51: The Patriots came back from 28 to 3 down to win Super Bowl LI.
T butler: Malcolm Butler's goal line interception sealed Super Bowl XLIX.
T philly-special: The Philly Special was a trick play touchdown in Super Bowl LII.
F philly-special: The Eagles lost Super Bowl LII to the New England Patriots.
F sb3: The Baltimore Colts won Super Bowl III.
T rozelle: The Super Bowl MVP trophy is named after Pete Rozelle.
F rozelle: Pete Rozelle was a head coach before he became NFL commissioner.
T starr: Bart Starr was named MVP of the first two Super Bowls.
T rice: Jerry Rice was named MVP of Super Bowl XXIII.
T rice: Jerry Rice retired as the NFL's career leader in receiving yards.
F rice: Jerry Rice played college football at the University of Alabama.
F payton: Walter Payton played college football at Grambling State.
T jim-brown: Jim Brown led the NFL in rushing in eight of his nine seasons.
F jim-brown: Jim Brown played college football at Notre Dame.
T lt: Lawrence Taylor played linebacker for the New York Giants.
T butkus: Dick Butkus played college football at Illinois.
T unitas: Johnny Unitas was a quarterback for the Baltimore Colts.
T unitas: Johnny Unitas threw touchdown passes in 47 straight games.
T baugh: Sammy Baugh was nicknamed Slingin' Sammy.
F nagurski: Bronko Nagurski played his pro football for the Green Bay Packers.
F hutson: Don Hutson was a star receiver for the Chicago Bears.
T graham: Otto Graham played in a league title game in all ten of his pro seasons.
T bednarik: Chuck Bednarik was nicknamed Concrete Charlie.
F bednarik: Chuck Bednarik played only on offense for the Philadelphia Eagles.
T deacon: Deacon Jones is credited with coining the term sack.
F greene: Mean Joe Greene was a quarterback for the Pittsburgh Steelers.
T bradshaw: Terry Bradshaw quarterbacked the Steelers to four Super Bowl wins.
F swann: Lynn Swann caught passes for the Dallas Cowboys in the Super Bowl.
T staubach: Roger Staubach served in the U.S. Navy before playing for Dallas.
F staubach: Roger Staubach won the Heisman Trophy at Army.
T namath: Joe Namath played college football at Alabama.
T montana: Joe Montana won four Super Bowls with the San Francisco 49ers.
F montana: Joe Montana was never named the MVP of a Super Bowl.
F young: Steve Young was a right-handed quarterback.
F marino: Dan Marino played college football at Notre Dame.
T elway: John Elway was drafted first overall by the Baltimore Colts.
F elway: John Elway won his two Super Bowls in his first two seasons.
F aikman: Troy Aikman was the last player picked in the 1989 NFL draft.
F emmitt: Emmitt Smith played college football at Florida State.
F sanders: Barry Sanders won the Heisman Trophy at Oklahoma.
T sanders: Barry Sanders ran for over 2000 yards in the 1997 season.
T dickerson: Eric Dickerson set the NFL single-season rushing record in 1984.
F peterson: Adrian Peterson once ran for 396 yards in a single NFL game.
T bettis: Jerome Bettis was nicknamed The Bus.
F campbell,grange: Earl Campbell was nicknamed the Galloping Ghost.
F allen,sb3: Marcus Allen was named MVP of Super Bowl III.
T dorsett: Tony Dorsett once ran 99 yards for a touchdown from scrimmage.
F franco: Franco Harris played college football at Notre Dame.
T csonka: Larry Csonka was named MVP of Super Bowl VIII.
F ray-lewis: Ray Lewis was named MVP of a Super Bowl won by the Dallas Cowboys.
T reggie: Reggie White won a Super Bowl with the Green Bay Packers.
T deion: Deion Sanders was nicknamed Prime Time.
T deion: Deion Sanders played in both a Super Bowl and a World Series.
T bo: Bo Jackson played in both the NFL and Major League Baseball.
F bo: Bo Jackson won the Heisman Trophy at Alabama.
F walker: Herschel Walker won the Heisman Trophy at Georgia Tech.
T flutie: Doug Flutie won the Heisman Trophy.
T griffin: Archie Griffin won the Heisman Trophy two years in a row.
F heisman-first: The Heisman Trophy was first awarded in 1955.
T berwanger,heisman-first: Jay Berwanger won the first Heisman Trophy.
T heisman-person: The Heisman Trophy is named after the coach John Heisman.
T heisman-person: John Heisman's Georgia Tech team once won a game 222 to 0.
T outland: The Outland Trophy goes to college football's best interior lineman.
F biletnikoff: The Biletnikoff Award goes to college football's best kicker.
T obrien: The Davey O'Brien Award honors college football's best quarterback.
T groza: The Lou Groza Award goes to college football's top placekicker.
F groza: Lou Groza was nicknamed The Foot.
T bryant: Bear Bryant often wore a houndstooth hat on the sideline.
F bryant: Bear Bryant won his national titles as head coach at Texas A&M.
F hayes: Woody Hayes was the longtime head coach at Michigan.
F schembechler: Bo Schembechler was the longtime head coach of Ohio State.
T robinson: Eddie Robinson won over 400 games as head coach at Grambling State.
T pop-warner,thorpe: Pop Warner coached Jim Thorpe at the Carlisle Indian School.
T thorpe: Jim Thorpe was the first president of the league that became the NFL.
T halas: George Halas founded the team that became the Chicago Bears.
F halas: George Halas spent his whole coaching career with the Green Bay Packers.
T paul-brown: Paul Brown was the first head coach of the Cleveland Browns.
T paul-brown: Paul Brown also founded the Cincinnati Bengals.
T landry: Tom Landry was the first head coach of the Dallas Cowboys.
F landry: Tom Landry wore a baseball cap on the sideline.
T shula: Don Shula retired as the NFL's winningest head coach.
F noll: Chuck Noll coached the Dallas Cowboys to four Super Bowl titles.
T belichick: Bill Belichick won six Super Bowls as head coach of the Patriots.
T lombardi: Vince Lombardi's final season as a head coach was with Washington.
F ditka: Mike Ditka never played for the Chicago Bears.
T madden: John Madden coached the Oakland Raiders to a Super Bowl win.
F madden: John Madden had several losing seasons as an NFL head coach.
T dungy: Tony Dungy was the first Black head coach to win a Super Bowl.
T pollard: Fritz Pollard was the first Black head coach in the NFL.
T doug-williams: Doug Williams was the first Black quarterback to start a Super Bowl.
F kenny-washington: Kenny Washington reintegrated the NFL with the Chicago Bears.
T 73-0: The Bears beat Washington 73 to 0 in the 1940 NFL Championship Game.
T packers-owned: The Green Bay Packers are owned by shareholders from the public.
F hof: The Pro Football Hall of Fame opened in Canton, Ohio, in 1983.
T draft-first: The NFL held its first draft of college players in 1936.
F berwanger: Jay Berwanger was the last player picked in the first NFL draft.
T irrelevant: Mr. Irrelevant is the name for the last pick of the NFL draft.
F afl-1960: The American Football League began play in 1950.
T merger: The AFL and NFL agreed to merge in 1966.
T two-point-afl: The AFL used the two-point conversion before the NFL did.
T hunt: Lamar Hunt is credited with naming the Super Bowl.
F hunt: Lamar Hunt founded the team that became the Green Bay Packers.
T trophy: The Vince Lombardi Trophy is made of sterling silver.
F trophy: The Vince Lombardi Trophy is shaped like a goal post.
F pro-bowl: The Pro Bowl is the NFL's championship game.
T cfl-grey-cup: The Grey Cup is the championship trophy of the Canadian Football League.
F cfl-12: Canadian football teams play eleven players a side, as in the NFL.
T cfl-downs: In Canadian football a team gets three downs to gain ten yards.
F cfl-110: A Canadian football field is 120 yards from goal line to goal line.
T cfl-rouge: In Canadian football a missed field goal can score a single point.
F cfl-endzone: Canadian football end zones are ten yards deep.
F cfl-fair: Canadian football lets a punt returner signal for a fair catch.
T flutie: Doug Flutie played in the Canadian Football League.
T moon: Warren Moon won Grey Cups with Edmonton before joining the NFL.
F moon: Warren Moon never played in the Canadian Football League.
T rose-bowl: The Rose Bowl game is played in Pasadena, California.
F rose-bowl: Michigan lost the first Rose Bowl game to Stanford 49 to 0.
T sugar-bowl: The Sugar Bowl is played in New Orleans.
T army-navy: The Army-Navy Game was first played in 1890.
T iron-bowl: The Iron Bowl is the rivalry game between Alabama and Auburn.
F red-river: The Red River rivalry is played between Texas and Texas A&M.
F jug: The Little Brown Jug is a trophy between Michigan and Ohio State.
T axe: Paul Bunyan's Axe goes to the winner of Wisconsin against Minnesota.
F bucket: The Old Oaken Bucket goes to the winner of Indiana against Notre Dame.
F floyd: Floyd of Rosedale is a bronze bull trophy.
T the-play: The Play was a five-lateral kickoff return by California against Stanford.
F kick-six: The Kick Six was a missed field goal returned for a touchdown by Alabama.
F fifth-down: Missouri beat Colorado thanks to the Fifth Down game of 1990.
F app-state: Appalachian State lost to Michigan at Michigan Stadium in 2007.
T big-house: Michigan Stadium is nicknamed the Big House.
T touchdown-jesus: A mural seen from Notre Dame Stadium is nicknamed Touchdown Jesus.
T cfp: The College Football Playoff began with the 2014 season.
F bcs: The BCS picked college football's title game from 1978 to 1993.
F ap-poll: The Associated Press began its college football poll in 1966.
T camp: Walter Camp helped create the line of scrimmage.
T camp: Walter Camp brought the system of downs to American football.
T roosevelt: Theodore Roosevelt pushed for safer football rules in 1905.
T ncaa: The NCAA grew out of meetings on football safety in 1905 and 1906.
F leather-helmet: Football helmets in the 1920s were made of hard plastic.
F tv-1939: The first televised football game was played in 1959.
T mnf,cosell: Howard Cosell was a Monday Night Football announcer.
T lambeau: Lambeau Field is the home of the Green Bay Packers.
T astroturf: AstroTurf took its name from the Houston Astrodome.
T lambeau-leap: The Lambeau Leap is a jump into the stands after a touchdown.
T gatorade: Winning coaches often get a Gatorade shower from their players.
T towel: The Terrible Towel is waved by fans of the Pittsburgh Steelers.
F dawg-pound: The Dawg Pound is a section of Chicago Bears fans.
F cheeseheads: Cheeseheads are fans of the Chicago Bears.
F 12th-man: The 12th Man is a famous tradition at the University of Texas.
F london: The NFL played its first regular season game in London in 1987.
T mexico: The first NFL regular season game outside the U.S. was in Mexico City.
T rule-ineligible: An ineligible lineman too far downfield on a pass is a foul.
T rule-catch-feet: An NFL receiver who leaps, catches and lands out of bounds has no catch.
T rule-clock-incomplete: The game clock stops after an incomplete pass.
T rule-decline: A team may decline a penalty called against its opponent.
T rule-half-distance: A penalty near the goal line may be cut to half the distance.
T rule-kickoff-touchback: In the NFL a kickoff downed in the end zone is a touchback.
F rule-defensive-two: In the NFL the defense can never score on an extra point try.
T rule-targeting: Targeting fouls in college football can get a player ejected.
F rule-horse-collar: The horse-collar tackle is legal in the NFL.
F rule-helmet: Spearing with the crown of the helmet is legal in the NFL.
T rule-roughing-kicker: Roughing the kicker in the NFL is a fifteen-yard foul.
F rule-roughing-kicker: Running into the kicker in the NFL costs fifteen yards.
T rule-motion: Only one offensive player may be in motion at the snap in the NFL.
F rule-motion: In the NFL a man in motion may move toward the line at the snap.
T cfl-motion: Canadian football lets backs run toward the line before the snap.
T rule-neutral-zone: The neutral zone is the length of the ball between the two lines.
T rule-offside: A defender in the neutral zone at the snap is offside.
T replay: The NFL brought back instant replay review to stay in 1999.
F nfl-ties: The NFL added overtime for regular season games in 1994.
F equip-weight: An official NFL football weighs about two pounds.
T equip-psi: Deflategate was about the air pressure in footballs.
T field-numbers: Yard numbers are painted on an NFL field every ten yards.
T field-hash-spot: A play ending near a sideline is started again from a hash mark.
T helmet-radio: NFL quarterbacks first heard coaches through helmet radios in 1994.
F helmet-radio: No NFL defender may wear a helmet radio.
T score-8: A touchdown with a two-point conversion is worth eight points.
T score-2-0: A game can end with a final score of 2 to 0.
F score-1-0: An NFL game can end with a final score of 1 to 0.
T cfl-rouge: A Canadian football game can end with a score of 1 to 0.
T 72-41: Washington beat the Giants 72 to 41 in a 1966 NFL game.
F sayers: Gale Sayers played his NFL career with the Green Bay Packers.
F payton,bettis: Walter Payton was nicknamed The Bus.
F unitas: Johnny Unitas played college football at Notre Dame.
F lt: Lawrence Taylor played quarterback for the New York Jets.
F thorpe: Jim Thorpe played college football at Harvard.
F grange: Red Grange played college football at Michigan.
F rockne: Knute Rockne coached Notre Dame in the 1960s.
F sb1-venue: The first Super Bowl was played in Miami.
F saints: The New Orleans Saints have never won a Super Bowl.
F brees: Drew Brees played college football at Notre Dame.
F peyton: Peyton Manning played college football at Alabama.
F eli: Eli Manning won his Super Bowls with the New York Jets.
F butler: The Seattle Seahawks won Super Bowl XLIX.
F broncos-sb: The Denver Broncos won the first Super Bowl they played in.
F bears85: The Chicago Bears beat the Miami Dolphins in Super Bowl XX.
F bucs: The Tampa Bay Buccaneers have never won a Super Bowl.
F cfl-td: A touchdown in Canadian football is worth seven points.
F rule-four-downs: In the NFL an offense gets five downs to make a first down.
F rule-crossbar: A field goal that hits the crossbar and still goes over is no good.
F griffin: Archie Griffin played college football at Michigan.
F tebow: Tim Tebow won the Heisman Trophy at Alabama.
F woodson: Charles Woodson won the Heisman Trophy as a quarterback.
F the-game: Ohio State's rival in the game known as The Game is Penn State.
F army-navy: The Army-Navy Game is usually played in early September.
F afl-1960: The Dallas Texans won the first AFL championship.
F brady: Tom Brady played college football at Notre Dame.
F brady: Tom Brady was the first overall pick of the 2000 NFL draft.
F mahomes: Patrick Mahomes played college football at Oklahoma.
F rodgers: Aaron Rodgers played college football at Stanford.
F favre: Brett Favre was drafted by the Green Bay Packers.
F marino: Dan Marino was the first overall pick of the 1983 NFL draft.
F moss: Randy Moss played college football at Ohio State.
F sb30: The Detroit Lions won Super Bowl XXX.
F singletary: Mike Singletary played linebacker for the Green Bay Packers.
F stabler,bettis: Ken Stabler was nicknamed The Bus.
F theismann: Joe Theismann played quarterback for the New York Giants.
F campbell: Earl Campbell played college football at Oklahoma.
F dorsett: Tony Dorsett played college football at Penn State.
F heisman-award: The Heisman Trophy winner is chosen by the NFL's head coaches.
F robinson: Eddie Robinson was the longtime head coach at Alabama State.
F bryant: Bear Bryant's real first name was Bear.
F camp: Walter Camp played college football at Harvard.
F term-touchback: A punt that rolls dead at the 5-yard line is a touchback.
F field-post-shape: NFL goal posts are shaped like the letter H.
F canton: The Canton Bulldogs later became the Cleveland Browns.
F halas: The Decatur Staleys later became the Green Bay Packers.
F cardinals: The Cardinals franchise has always played in Chicago.
F colts-move: The Colts moved from Baltimore to Indianapolis in 1994.
F oilers: The Houston Oilers moved to Tennessee and became the Jaguars.
F ravens: Art Modell's team that left Cleveland in 1996 became the Baltimore Colts.
F rams-la: The Rams first played in Los Angeles in 2016.
F raiders-move: The Raiders have always played their home games in Oakland.
F chargers: The Chargers began play in the AFL in Seattle.
F patriots-boston: The Patriots were first known as the Providence Patriots.
F jets-titans: The Jets were first called the New York Giants of the AFL.
F wrigley: Wrigley Field never hosted an NFL team.
F astrodome: The Astrodome was the home of the Dallas Cowboys.
F sb-dome: The Super Bowl has never been played in a domed stadium.
F sb1-tv: The first Super Bowl was shown on only one TV network.
F replay-tv: Instant replay was first shown on TV during a 1990 Army-Navy game.
"""


# Topics whose questions stand further apart than one window: the regular
# season's ties after overtime and the playoffs' overtime that never ends in
# a tie are asked in games far from each other.
WIDER_GAPS = {"nfl-ties": 120}


class Question:
    __slots__ = ("answer", "topics", "text")

    def __init__(self, answer, topics, text):
        self.answer, self.topics, self.text = answer, topics, text


def questions():
    """The questions in the order written."""
    out = []
    for number, line in enumerate(QUESTIONS_TEXT.splitlines(), start=1):
        head, sep, text = line.partition(": ")
        answer, _, topics = head.partition(" ")
        if not sep or answer not in ("T", "F") or not topics:
            raise ValueError("questions line %d is not 'T|F topics: question'" % number)
        out.append(Question(answer, tuple(t.strip() for t in topics.split(",")), text))
    return out


def topics_by_text():
    """Each question's text mapped to its topics."""
    return {q.text: q.topics for q in questions()}
